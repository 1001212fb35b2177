// Pictures chosen one at a time, as a photographer chooses them: the package
// cover, the profile's avatar and WeChat QR code, the business card's
// background and the watermark pictures (a project's settings, the project
// preset, the portfolio and package presets, a portfolio's and a package's
// settings), each from its own button through Qt's real file dialog (no
// answerer installed): the picture shows where it was chosen and, once saved,
// the stand-in service keeps it. A picture over its limit is refused with
// the program's message and nothing changes at the service.

#include "dev_server_process.h"
#include "ui_file_dialogs.h"
#include "ui_journey.h"
#include "ui_journey_service.h"
#include "ui_user.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTest>

namespace {

enum class Picture
{
    PackageCover,
    Avatar,
    WeChatQr,
    CardBackground,
    ProjectWatermark,
    ProjectPresetWatermark,
    PortfolioPresetWatermark,
    PackagePresetWatermark,
    PortfolioWatermark,
    PackageWatermark
};

// The file a row chooses, and what keeps it.
struct Chosen
{
    const char *pattern; // the file's name, with the walk's number
    QSize size;
    bool keptAsIs; // stored byte for byte; else re-encoded, at its size
    QString save;  // the button that keeps it; none: the cover's own dialog
};

Chosen chosenFor(Picture p)
{
    const QString save = QStringLiteral("保存");
    const QString saveSettings = QStringLiteral("保存设置");
    switch (p) {
    case Picture::PackageCover:
        return {"COVER_%04d.JPG", {1200, 800}, false, {}};
    case Picture::Avatar:
        return {"头像_%04d.PNG", {300, 300}, true, save};
    case Picture::WeChatQr:
        return {"微信_%04d.jpg", {430, 430}, false, save};
    case Picture::CardBackground:
        return {"背景_%04d.JPEG", {750, 1334}, false, saveSettings};
    case Picture::PortfolioPresetWatermark:
    case Picture::PackagePresetWatermark:
    case Picture::PackageWatermark:
        return {"LOGO_%04d.PNG", {200, 80}, true, save};
    case Picture::ProjectWatermark:
    case Picture::ProjectPresetWatermark:
    case Picture::PortfolioWatermark:
        return {"LOGO_%04d.PNG", {200, 80}, true, saveSettings};
    }
    return {};
}

// Goes where the picture is chosen, as a user does, and clicks its button;
// `id` is then the record the picture belongs to, if one.
bool openPictureButton(Picture p, qint64 &id)
{
    const auto openItem = [&](bool port) {
        const std::optional<JourneyService::Item> item =
            port ? JourneyService::firstPortfolio() : JourneyService::firstPackage();
        id = item ? item->id : 0;
        return item && User::click(port ? QStringLiteral("我的作品") : QStringLiteral("我的套系")) &&
               Journey::openCard(item->title);
    };
    const auto profile = [] {
        return User::click(QStringLiteral("橱窗主页")) && User::click(QStringLiteral("编辑资料"));
    };
    const QString custom = QStringLiteral("自定义水印");
    switch (p) {
    case Picture::PackageCover:
        return openItem(false) && User::click(QStringLiteral("点击修改封面"));
    case Picture::Avatar:
        return profile() && User::click(QStringLiteral("修改头像"));
    case Picture::WeChatQr: {
        if (!profile())
            return false;
        // "点击添加" while there is none yet.
        QWidget *button = nullptr;
        spinUntil([&] {
            button = User::find(QStringLiteral("修改二维码"), nullptr, 0);
            if (!button)
                button = User::find(QStringLiteral("点击添加"), nullptr, 0);
            return button != nullptr;
        });
        return User::click(button);
    }
    case Picture::CardBackground:
        return User::click(QStringLiteral("橱窗主页")) && User::click(QStringLiteral("我的名片")) &&
               User::click(QStringLiteral("修改背景图"));
    case Picture::ProjectWatermark: {
        // Still open for picking: its settings can change.
        const std::optional<JourneyService::Item> project = JourneyService::project(false);
        id = project ? project->id : 0;
        return project && Journey::openProject(project->title) && User::click(QStringLiteral("项目设置")) &&
               Journey::chooseTab(QStringLiteral("版权保护")) && Journey::watermarkOn() && User::click(custom);
    }
    case Picture::ProjectPresetWatermark:
        return User::click(QStringLiteral("在线选片")) && User::click(QStringLiteral("项目预设")) &&
               Journey::chooseTab(QStringLiteral("版权保护")) && Journey::watermarkOn() && User::click(custom);
    case Picture::PortfolioPresetWatermark:
    case Picture::PackagePresetWatermark:
        return User::click(p == Picture::PortfolioPresetWatermark ? QStringLiteral("我的作品")
                                                                  : QStringLiteral("我的套系")) &&
               User::click(QStringLiteral("水印预设")) && Journey::watermarkOn() && User::click(custom);
    case Picture::PortfolioWatermark:
        return openItem(true) && User::click(QStringLiteral("设置")) && Journey::watermarkOn() && User::click(custom);
    case Picture::PackageWatermark:
        // The watermark rows are at the end of the package's settings, and
        // turning the watermark on lays its choices out below the fold.
        return openItem(false) && Journey::scrollDownTo(QStringLiteral("水印")) &&
               Journey::watermarkOn(QStringLiteral("水印")) && Journey::scrollDownTo(custom) && User::click(custom);
    }
    return false;
}

// The address the service keeps for the picture now.
QString storedPicture(Picture p, qint64 id)
{
    switch (p) {
    case Picture::PackageCover:
        return JourneyService::packageCover(id);
    case Picture::Avatar:
        return JourneyService::avatar();
    case Picture::WeChatQr:
        return JourneyService::weChatQr();
    case Picture::CardBackground:
        return JourneyService::cardBackground();
    case Picture::ProjectWatermark:
        return JourneyService::projectWatermark(id);
    case Picture::ProjectPresetWatermark:
        return JourneyService::projectPresetWatermark();
    case Picture::PortfolioPresetWatermark:
        return JourneyService::portfolioPresetWatermark();
    case Picture::PackagePresetWatermark:
        return JourneyService::packagePresetWatermark();
    case Picture::PortfolioWatermark:
        return JourneyService::portfolioWatermark(id);
    case Picture::PackageWatermark:
        return JourneyService::packageWatermark(id);
    }
    return {};
}

QSize sizeOf(const QByteArray &picture)
{
    QBuffer buffer;
    buffer.setData(picture);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestChooseFilesPictures : public QObject
{
    Q_OBJECT

    // One stand-in service for every walk (it takes seconds to start).
    DevServerProcess dev;
    int lastNumber = 0;

private slots:
    void initTestCase() { QVERIFY(dev.start()); }

    void pictureChosenIsStored_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addRow("package cover") << int(Picture::PackageCover);
        QTest::addRow("avatar") << int(Picture::Avatar);
        QTest::addRow("WeChat QR code") << int(Picture::WeChatQr);
        QTest::addRow("business card background") << int(Picture::CardBackground);
        QTest::addRow("project's watermark") << int(Picture::ProjectWatermark);
        QTest::addRow("project preset's watermark") << int(Picture::ProjectPresetWatermark);
        QTest::addRow("portfolio preset's watermark") << int(Picture::PortfolioPresetWatermark);
        QTest::addRow("package preset's watermark") << int(Picture::PackagePresetWatermark);
        QTest::addRow("portfolio's watermark") << int(Picture::PortfolioWatermark);
        QTest::addRow("package's watermark") << int(Picture::PackageWatermark);
    }

    void pictureChosenIsStored()
    {
        QFETCH(int, picture);
        const auto p = Picture(picture);
        JourneyWalk w(dev);
        QVERIFY(w.start());
        const Chosen chosen = chosenFor(p);
        const int number = ++lastNumber;
        const QString file = w.photo(QString::asprintf(chosen.pattern, number), chosen.size, number);
        qint64 id = 0;
        QVERIFY(openPictureButton(p, id));
        const QString before = storedPicture(p, id);
        QVERIFY(UserFileDialog::chooseFile(file));

        if (p == Picture::PackageCover) {
            // The cover is confirmed in a dialog of its own and goes through the upload queue.
            QVERIFY(User::find(QStringLiteral("上传套系封面")));
            QVERIFY(User::click(QStringLiteral("确定上传")));
            QVERIFY(Journey::uploadsDone(w.f, 1));
        } else {
            // It shows where it was chosen, is uploaded (the busy ring goes), and the save keeps it.
            QVERIFY(Journey::showsFile(file));
            QVERIFY(Journey::idle());
            QVERIFY(User::click(chosen.save));
        }
        QString stored;
        QVERIFY(spinUntil([&] {
            stored = storedPicture(p, id);
            return !stored.isEmpty() && stored != before;
        }));
        const QByteArray bytes = JourneyService::download(stored);
        if (chosen.keptAsIs)
            QCOMPARE(bytes, bytesOf(file));
        else
            QCOMPARE(sizeOf(bytes), chosen.size);
    }

    void pictureOverItsLimitIsRefused_data()
    {
        QTest::addColumn<int>("picture");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("message");
        // 1000 bytes to the kilobyte.
        QTest::addRow("avatar of 1M") << int(Picture::Avatar) << qint64(1'024'000) << QStringLiteral("头像不能超过1M");
        const QString tooLarge = QStringLiteral("水印大小不能超过200K");
        QTest::addRow("project's watermark of 200K") << int(Picture::ProjectWatermark) << qint64(200'000) << tooLarge;
        QTest::addRow("project preset's watermark of 200K")
            << int(Picture::ProjectPresetWatermark) << qint64(200'000) << tooLarge;
        QTest::addRow("portfolio's watermark of 200K")
            << int(Picture::PortfolioWatermark) << qint64(200'000) << tooLarge;
    }

    void pictureOverItsLimitIsRefused()
    {
        QFETCH(int, picture);
        QFETCH(qint64, bytes);
        QFETCH(QString, message);
        JourneyWalk w(dev);
        QVERIFY(w.start());
        // A real picture, made as large as the limit by what follows its end.
        const QString file = w.photo(QStringLiteral("LARGE.PNG"), {200, 80});
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(bytes));
        f.close();
        qint64 id = 0;
        QVERIFY(openPictureButton(Picture(picture), id));
        const QString before = storedPicture(Picture(picture), id);
        QVERIFY(UserFileDialog::chooseFile(file));
        QVERIFY(User::find(message));
        QVERIFY(!Journey::showsFile(file, 0));
        QVERIFY(waitForQuiet());
        QCOMPARE(storedPicture(Picture(picture), id), before);
    }
};

QTEST_MAIN(TestChooseFilesPictures)
#include "tst_choose_files_pictures.moc"
