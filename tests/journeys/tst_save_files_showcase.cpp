// The saves outside a project's page, each from its button through the real
// save dialog to the file on disk: the codes of a portfolio, a package and
// both lists, the business card, the wallet's and the schedule's
// spreadsheets. The pictures are checked against the card on screen, the
// spreadsheets read back, and the bar after the save must say what happened.

#include "dev_server_process.h"
#include "page/widget/common/picture_saver.h"
#include "ui_app_fixture.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

enum class Save
{
    PortfolioCode,     // a portfolio's page, "分享", "保存到本地"
    PackageCode,       // a package's page, "分享", "保存到本地"
    PortfolioListCode, // "我的作品", "分享", "立即分享", "保存到本地"
    PackageListCode,   // "我的套系", "分享", "立即分享", "保存到本地"
    BusinessCard,      // "橱窗主页", "我的名片", "下载名片"
    Wallet,            // "我的钱包", "导出"
    Schedule,          // "档期管理", "Excel"
};

struct Picture
{
    QString success;
    QString failure;
    QString card; // the object name of the card saved
};

Picture pictureOf(Save save)
{
    switch (save) {
    case Save::PortfolioCode:
    case Save::PackageCode:
        return {QStringLiteral("已保存"), QStringLiteral("保存失败"), QStringLiteral("itemCodeCard")};
    case Save::PortfolioListCode:
    case Save::PackageListCode:
        return {QStringLiteral("图片已保存"), QStringLiteral("保存失败"), QStringLiteral("listCodeCard")};
    case Save::BusinessCard:
        return {QStringLiteral("图片已保存"), QStringLiteral("图片保存失败"), QStringLiteral("businessCard")};
    default:
        return {};
    }
}

} // namespace

class TestSaveFilesShowcase : public QObject
{
    Q_OBJECT

    DevServerProcess dev; // one for all rows: each row signs in afresh

    // Goes where the save is and clicks through to its button's dialog.
    static bool reach(Save save)
    {
        switch (save) {
        case Save::PortfolioCode:
        case Save::PackageCode: {
            const bool port = save == Save::PortfolioCode;
            const std::optional<JourneyService::Item> item =
                port ? JourneyService::firstPortfolio() : JourneyService::firstPackage();
            return item && Journey::openPaneEntry(port ? QStringLiteral("我的作品") : QStringLiteral("我的套系")) &&
                   Journey::openCard(item->title) && User::click(QStringLiteral("分享"));
        }
        case Save::PortfolioListCode:
            return Journey::openPaneEntry(QStringLiteral("我的作品")) && User::click(QStringLiteral("分享")) &&
                   User::click(QStringLiteral("立即分享"));
        case Save::PackageListCode:
            return Journey::openPaneEntry(QStringLiteral("我的套系")) && User::click(QStringLiteral("分享")) &&
                   User::click(QStringLiteral("立即分享"));
        case Save::BusinessCard:
            return Journey::openPaneEntry(QStringLiteral("橱窗主页")) && User::click(QStringLiteral("我的名片"));
        case Save::Wallet:
            return Journey::openPaneEntry(QStringLiteral("我的钱包"));
        case Save::Schedule:
            return Journey::openPaneEntry(QStringLiteral("档期管理"));
        }
        return false;
    }

    static QString buttonOf(Save save)
    {
        switch (save) {
        case Save::BusinessCard:
            return QStringLiteral("下载名片");
        case Save::Wallet:
            return QStringLiteral("导出");
        case Save::Schedule:
            return QStringLiteral("Excel");
        default:
            return QStringLiteral("保存到本地");
        }
    }

private slots:
    void eachSaveReachesItsFile_data()
    {
        QTest::addColumn<int>("save");
        QTest::addColumn<bool>("writable");
        QTest::newRow("portfolio code") << int(Save::PortfolioCode) << true;
        QTest::newRow("package code") << int(Save::PackageCode) << true;
        QTest::newRow("portfolio list code") << int(Save::PortfolioListCode) << true;
        QTest::newRow("package list code") << int(Save::PackageListCode) << true;
        QTest::newRow("business card") << int(Save::BusinessCard) << true;
        QTest::newRow("business card, unwritable folder") << int(Save::BusinessCard) << false;
        QTest::newRow("wallet") << int(Save::Wallet) << true;
        QTest::newRow("wallet, unwritable folder") << int(Save::Wallet) << false;
        QTest::newRow("schedule") << int(Save::Schedule) << true;
    }

    void eachSaveReachesItsFile()
    {
        QFETCH(int, save);
        QFETCH(bool, writable);
        const Save kind = Save(save);
        AppFixture f;
        QVERIFY(Journey::start(f, dev));
        QTemporaryDir out;
        const QString folder = writable ? out.path() : Journey::kUnwritableFolder;
        Journey::Bars bars(f);
        QVERIFY(reach(kind));

        const Picture picture = pictureOf(kind);
        QWidget *card = nullptr;
        if (!picture.card.isEmpty()) {
            QVERIFY(spinUntil([&] { return (card = Journey::shownNamed(picture.card)) != nullptr; }));
            QVERIFY(Journey::waitUntilComplete(card));
        }
        const QString path = Journey::saveThrough(buttonOf(kind), folder);
        QVERIFY(!path.isEmpty());

        if (card) {
            if (!writable) {
                QVERIFY(bars.waitFor(picture.failure));
                QVERIFY(!bars.sawAny({picture.success}));
                return;
            }
            QVERIFY(bars.waitFor(picture.success));
            QString why;
            QVERIFY2(Journey::showsCard(path, card, PictureSaver::kMinRatio, &why), qPrintable(why));
        } else if (kind == Save::Wallet) {
            if (!writable) {
                QVERIFY(bars.waitFor(QStringLiteral("导出失败")));
                QVERIFY(!bars.sawAny({QStringLiteral("已导出")}));
                return;
            }
            QVERIFY(bars.waitFor(QStringLiteral("已导出")));
            const std::optional<XlsxContent> sheet = readXlsx(path);
            QVERIFY(sheet);
            QCOMPARE(sheet->rows.value(0),
                     (QStringList{QStringLiteral("项目"), QStringLiteral("类型"), QStringLiteral("支付时间"),
                                  QStringLiteral("金额"), QStringLiteral("状态")}));
            // The bar counts the orders written: "… 的收账明细，共 N 条".
            static const QRegularExpression counted(QStringLiteral("共 (\\d+) 条"));
            int rows = -1;
            for (const QString &seen : bars.seen()) {
                if (const QRegularExpressionMatch m = counted.match(seen); m.hasMatch())
                    rows = m.captured(1).toInt();
            }
            QVERIFY(rows > 0);
            QCOMPARE(sheet->lastRow, rows + 1);
        } else {
            // The schedule says nothing after a save: the file is what tells.
            QVERIFY(Journey::waitForWorkbook(path));
            const std::optional<XlsxContent> sheet = readXlsx(path);
            QVERIFY(sheet);
            QCOMPARE(sheet->rows.value(0),
                     (QStringList{QStringLiteral("时间"), QStringLiteral("姓名"), QStringLiteral("联系电话"),
                                  QStringLiteral("套系"), QStringLiteral("金额"), QStringLiteral("拍摄地点"),
                                  QStringLiteral("备注")}));
            QVERIFY(sheet->lastRow > 1);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    }
};

QTEST_MAIN(TestSaveFilesShowcase)
#include "tst_save_files_showcase.moc"
