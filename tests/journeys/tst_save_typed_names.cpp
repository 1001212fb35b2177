// Every save whose file type the dialog does not filter, through the real
// save dialog with a name typed as a photographer types it, without its
// extension: the file is written with the extension of the name proposed (a
// spreadsheet program takes it), and the next save of its kind opens where
// this one went. The first opens at home, not in the program's own folder.
// Each row starts the window on the devserver and only clicks, types and
// answers the dialog.

#include "dev_server_process.h"
#include "image_fixtures.h"
#include "ui_app_fixture.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_photo_grid.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

enum class Save
{
    WalletOrders,  // wallet, "导出"
    MonthPlans,    // schedule, "Excel"
    DayPlans,      // schedule's day panel, "导出EXCEL"
    FailedUploads, // task centre, "上传失败", "导出TXT"
    PickedNames,   // picks pane, "导出TXT"
    OverLimit,     // finals upload at "原图", over-limit dialog, "导出TXT"
};

constexpr qint64 kOverLimitBytes = 20'971'520 + 1;

QString canonical(const QString &folder)
{
    return QDir(folder).canonicalPath();
}

// Swipes sideways (two fingers on a touchpad) over the panes around what reads
// `text` until it lies in `window`: at the window's smallest the schedule's
// day panel reaches past its right edge.
bool swipeTo(QWidget *window, const QString &text)
{
    QWidget *target = nullptr;
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (c->isVisible() && User::textOf(c) == text)
            target = c;
    }
    if (!target)
        return false;
    const auto inWindow = [&] {
        return window->rect().contains(QRect(target->mapTo(window, QPoint()), target->size()));
    };
    for (QWidget *p = target->parentWidget(); p && !inWindow(); p = p->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(p);
        if (!area || !area->horizontalScrollBar()->isVisible())
            continue;
        QWidget *view = area->viewport();
        for (int turn = 0; turn < 50 && !inWindow(); ++turn) {
            const QPointF at = QRectF(view->rect()).center();
            QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view, &wheel);
        }
    }
    return inWindow();
}

// Clicks `button` and reads where the save dialog it opens starts; empty when none opens.
QString opensIn(const QString &button)
{
    if (!User::click(button, nullptr, Journey::kPatience))
        return {};
    QFileDialog *dialog = UserFileDialog::shown(Journey::kPatience);
    return dialog ? canonical(dialog->directory().absolutePath()) : QString();
}

} // namespace

class TestSaveTypedNames : public QObject
{
    Q_OBJECT

    QTemporaryDir photos;
    DevServerProcess dev; // one for all rows: each row signs in afresh

    // Goes where `save` is offered and readies what it saves; the button that saves.
    QString prepare(Save save, AppFixture &f)
    {
        switch (save) {
        case Save::WalletOrders:
            if (Journey::openPaneEntry(QStringLiteral("我的钱包")) &&
                spinUntil([] { return Journey::shownNamed(QStringLiteral("orderRow")) != nullptr; }))
                return QStringLiteral("导出");
            return {};
        case Save::MonthPlans:
        case Save::DayPlans: {
            // The day panel offers its export once today's plans are in.
            if (!Journey::openPaneEntry(QStringLiteral("档期管理")))
                return {};
            if (save == Save::MonthPlans)
                return Journey::button(QStringLiteral("Excel")) ? QStringLiteral("Excel") : QString();
            // The day panel offers its export once today's plans are in.
            const bool shown =
                spinUntil([&] { return swipeTo(f.window.get(), QStringLiteral("导出EXCEL")); }, Journey::kPatience);
            return shown ? QStringLiteral("导出EXCEL") : QString();
        }
        case Save::FailedUploads: {
            // Two damaged photos into a portfolio: the task centre lists them as failed.
            const std::optional<JourneyService::Item> portfolio = JourneyService::firstPortfolio();
            const QStringList damaged{photos.filePath(QStringLiteral("坏图1.jpg")),
                                      photos.filePath(QStringLiteral("坏图2.jpg"))};
            for (const QString &p : damaged)
                ImageFixtures::writeFile(p, QByteArray("not a picture"));
            const bool failed =
                portfolio && Journey::openPaneEntry(QStringLiteral("我的作品")) &&
                Journey::openCard(portfolio->title) && GridUser::click(QStringLiteral("添加照片")) &&
                User::chooseMenuEntry(QStringLiteral("选择文件")) && UserFileDialog::chooseFiles(damaged) &&
                User::click(QStringLiteral("立即上传")) && User::click(QStringLiteral("任务中心")) &&
                Journey::openPaneEntry(QStringLiteral("上传失败")) && Journey::waitWhileTimePasses(f, [] {
                    return User::find(QStringLiteral("坏图1.jpg"), nullptr, 0) &&
                           User::find(QStringLiteral("坏图2.jpg"), nullptr, 0);
                });
            return failed ? QStringLiteral("导出TXT") : QString();
        }
        case Save::PickedNames: {
            const std::optional<JourneyService::PickedProject> project = JourneyService::pickedProject();
            const bool shown = project && Journey::openProject(project->title) &&
                               Journey::openPaneEntry(QStringLiteral("已选片")) &&
                               User::find(QStringLiteral("全部 %1").arg(project->picks.size()));
            return shown ? QStringLiteral("导出TXT") : QString();
        }
        case Save::OverLimit: {
            const QString big = photos.filePath(QStringLiteral("大图.jpg"));
            QByteArray bytes = ImageFixtures::jpeg(ImageFixtures::photoLike({900, 600}, 3));
            bytes.append(QByteArray(kOverLimitBytes - bytes.size(), '\0')); // after the picture's end: still a JPEG
            ImageFixtures::writeFile(big, bytes);
            const QString small = Journey::writePhoto(photos.filePath(QStringLiteral("小图.jpg")));
            const std::optional<JourneyService::PickedProject> project = JourneyService::pickedProject();
            const bool shown =
                project && Journey::openProject(project->title) && Journey::openPaneEntry(QStringLiteral("精修片")) &&
                User::click(QStringLiteral("上传照片")) && User::chooseMenuEntry(QStringLiteral("选择文件")) &&
                UserFileDialog::chooseFiles({big, small}) && User::click(QStringLiteral("立即上传")) &&
                User::find(QStringLiteral("1张照片无法上传"));
            return shown ? QStringLiteral("导出TXT") : QString();
        }
        }
        return {};
    }

private slots:
    void initTestCase() { QVERIFY(photos.isValid()); }

    void typedNameGetsItsExtension_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("bar"); // what a written file says, if anything
        QTest::newRow("wallet orders") << int(Save::WalletOrders) << "三月收账"
                                       << "xlsx"
                                       << "已导出";
        QTest::newRow("month's plans") << int(Save::MonthPlans) << "三月档期"
                                       << "xlsx" << QString();
        QTest::newRow("day's plans") << int(Save::DayPlans) << "今日档期"
                                     << "xlsx" << QString();
        QTest::newRow("failed uploads") << int(Save::FailedUploads) << "失败名单"
                                        << "txt"
                                        << "导出成功";
        QTest::newRow("picked names") << int(Save::PickedNames) << "选片名单"
                                      << "txt"
                                      << "已保存";
        QTest::newRow("over-limit finals") << int(Save::OverLimit) << "超限名单"
                                           << "txt"
                                           << "导出成功";
    }

    void typedNameGetsItsExtension()
    {
        QFETCH(int, save);
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QFETCH(QString, bar);
        AppFixture f;
        QVERIFY(Journey::start(f, dev));
        QTemporaryDir out;
        const QString button = prepare(Save(save), f);
        QVERIFY(!button.isEmpty());
        Journey::Bars bars(f);

        QCOMPARE(opensIn(button), canonical(QDir::homePath()));
        QVERIFY(UserFileDialog::chooseByName({out.filePath(typed)}));
        const QString written = out.filePath(typed + QLatin1Char('.') + extension);
        if (!bar.isEmpty())
            QVERIFY(bars.waitFor(bar));
        if (extension == QLatin1String("xlsx")) {
            QVERIFY(Journey::waitForWorkbook(written));
            QCOMPARE(readXlsx(written)->rows.value(0).isEmpty(), false);
        } else {
            QVERIFY(spinUntil([&] { return !Journey::namesIn(written).value(0).isEmpty(); }));
        }
        QCOMPARE(Journey::fileNames(out.path()), QStringList{QFileInfo(written).fileName()});

        // The next save of its kind starts where this one went.
        QCOMPARE(opensIn(button), canonical(out.path()));
        QVERIFY(UserFileDialog::cancel());
    }
};

QTEST_MAIN(TestSaveTypedNames)
#include "tst_save_typed_names.moc"
