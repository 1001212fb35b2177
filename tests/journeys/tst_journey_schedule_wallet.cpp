// The books of a photographer's month, kept through the real window: the
// month's schedule exported with "Excel" and the income orders with "导出",
// each through the real save dialog, and both spreadsheets read back for what
// the photographer recognises: the days and names of today's plans, and the
// project, type, time, amount and state of the orders listed on screen; a
// month that cannot be written says so.

#include "dev_server_process.h"
#include "ui_app_fixture.h"
#include "ui_journey.h"
#include "ui_screenshot.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QApplication>
#include <QDate>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

namespace {

// The texts of one order row of the wallet as it reads on screen: project,
// type, payment time, amount, state.
QStringList orderRowShown(QWidget *row)
{
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}$"));
    QString title;
    QString type;
    QString paid;
    QString amount;
    for (QWidget *w : row->findChildren<QWidget *>()) {
        if (!User::isOnScreen(w))
            continue;
        const QString text = User::textOf(w);
        if (w->objectName() == QLatin1String("orderTitle"))
            title = text;
        else if (w->objectName() == QLatin1String("orderType"))
            type = text;
        else if (w->objectName() == QLatin1String("orderAmount"))
            amount = text;
        else if (time.match(text).hasMatch())
            paid = text;
    }
    // An order still to collect offers "收账"; a collected one does not.
    const bool open = User::find(QStringLiteral("收账"), row, 0) != nullptr;
    return {title, type, paid, amount, open ? QStringLiteral("待收账") : QStringLiteral("已收账")};
}

} // namespace

class TestJourneyScheduleWallet : public QObject
{
    Q_OBJECT
private slots:
    void exportTheMonthAndTheOrders()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(Journey::start(f, dev));
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QDate today = QDateTime::fromMSecsSinceEpoch(f.clock.nowMs()).date();

        // The schedule opens on this month, today's plans in the day panel.
        QVERIFY(Journey::openPaneEntry(QStringLiteral("档期管理")));
        const QString month = QStringLiteral("%1月 /  %2年").arg(today.month()).arg(today.year());
        QVERIFY2(User::find(month), qPrintable(month));
        QStringList todays;
        QVERIFY(spinUntil([&] {
            todays.clear();
            for (QWidget *w : f.window->findChildren<QWidget *>(QStringLiteral("planDetailItem"))) {
                if (User::isOnScreen(w))
                    todays << w->accessibleName();
            }
            return User::find(QStringLiteral("本日计划 %1").arg(todays.size()), nullptr, 0) && !todays.isEmpty();
        }));

        const QString plans = Journey::saveThrough(QStringLiteral("Excel"), out.path());
        QCOMPARE(QFileInfo(plans).fileName().section(u'-', 0, 0),
                 QStringLiteral("%1年%2月档期安排").arg(today.year()).arg(today.month()));
        QVERIFY(Journey::waitForWorkbook(plans));
        const std::optional<XlsxContent> plansSheet = readXlsx(plans);
        QVERIFY(plansSheet);
        QCOMPARE(plansSheet->rows.value(0).value(0), QStringLiteral("时间"));
        QCOMPARE(plansSheet->rows.value(0).value(1), QStringLiteral("姓名"));
        // Every plan of the file lies in the month shown; today's are there by name.
        const QString thisMonth = today.toString(QStringLiteral("yyyy-MM-"));
        const QString thisDay = today.toString(QStringLiteral("yyyy-MM-dd "));
        QStringList namesToday;
        for (int r = 1; r < plansSheet->rows.size(); ++r) {
            const QStringList row = plansSheet->rows.at(r);
            QVERIFY2(row.value(0).startsWith(thisMonth), qPrintable(row.join(u'|')));
            if (row.value(0).startsWith(thisDay))
                namesToday << row.value(1);
        }
        todays.sort();
        namesToday.sort();
        QCOMPARE(namesToday, todays);

        // The wallet's orders: the file's rows are the rows the list shows, newest first.
        QVERIFY(Journey::openPaneEntry(QStringLiteral("我的钱包")));
        QVERIFY(spinUntil([] { return Journey::shownNamed(QStringLiteral("orderRow")) != nullptr; }));
        // The page's rows as the list lays them out; those wholly inside the
        // window are the ones read (the rest the user would scroll to).
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QList<QWidget *> rows;
        for (QWidget *row : f.window->findChildren<QWidget *>(QStringLiteral("orderRow"))) {
            if (row->isVisible())
                rows << row;
        }
        const auto inWindow = [&](QWidget *w) { return QRect(w->mapTo(f.window.get(), QPoint()), w->size()); };
        std::ranges::stable_sort(rows, {}, [&](QWidget *row) { return inWindow(row).top(); });
        QList<QStringList> listed;
        for (QWidget *row : std::as_const(rows)) {
            if (f.window->rect().contains(inWindow(row)))
                listed << orderRowShown(row);
        }
        QVERIFY(!listed.isEmpty());
        Journey::Bars bars(f);
        const QString orders = Journey::saveThrough(QStringLiteral("导出"), out.path());
        QVERIFY(QFileInfo(orders).fileName().startsWith(QStringLiteral("收账明细")));
        QVERIFY(bars.waitFor(QStringLiteral("已导出")));
        const std::optional<XlsxContent> sheet = readXlsx(orders);
        QVERIFY(sheet);
        // The file holds the last 30 days (no start day chosen): the newest
        // rows of the list, in its order, the amount without its sign.
        const int written = int(sheet->rows.size()) - 1;
        QVERIFY(written > 0 && written <= rows.size());
        QVERIFY(bars.sawAny({QStringLiteral("%1至%2 的收账明细，共 %3 条")
                                 .arg(today.addDays(-30).toString(QStringLiteral("yyyy-MM-dd")),
                                      today.toString(QStringLiteral("yyyy-MM-dd")))
                                 .arg(written)}));
        for (int i = 0; i < std::min<qsizetype>(written, listed.size()); ++i) {
            QStringList shown = listed.at(i);
            shown[3].remove(QStringLiteral("￥"));
            QCOMPARE(sheet->rows.at(i + 1), shown);
        }
        saveScreenshot(f.window.get(), QStringLiteral("journey-schedule-wallet"));
    }

    // The month's plans saved where no file can be made: the schedule says so.
    void aMonthThatCannotBeWrittenSaysSo()
    {
        AppFixture f;
        DevServerProcess dev;
        QVERIFY(Journey::start(f, dev));
        QVERIFY(Journey::openPaneEntry(QStringLiteral("档期管理")));
        Journey::Bars bars(f);
        const QString plans = Journey::saveThrough(QStringLiteral("Excel"), Journey::kUnwritableFolder);
        QVERIFY(!plans.isEmpty());
        QVERIFY(bars.waitFor(QStringLiteral("导出失败")));
        QVERIFY(bars.sawAny({QStringLiteral("无法在所选位置创建文件")}));
        QVERIFY(!QFileInfo::exists(plans));
    }
};

QTEST_MAIN(TestJourneyScheduleWallet)
#include "tst_journey_schedule_wallet.moc"
