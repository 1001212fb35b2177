// The image loader's memory cache holds a few window-fulls of pictures of
// the window as it is: a small window keeps few, a larger one more.
#include "imaging/image_loader.h"
#include "test_env.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestImageLoaderBudget : public QObject
{
    Q_OBJECT

private slots:
    void cacheFollowsTheWindowSize()
    {
        TestEnv env;
        QTemporaryDir dir;
        const QSize picture(600, 400);
        const qint64 bytes = qint64(picture.width()) * picture.height() * 4;
        const qint64 counted = bytes / 1024 * 1024; // the cache counts whole KiB
        constexpr int kPictures = 12;
        QStringList files;
        for (int i = 0; i < kPictures; ++i) {
            QImage image(picture, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 30, 200, 200));
            files << dir.filePath(QStringLiteral("%1.png").arg(i));
            QVERIFY(image.save(files.last()));
        }
        ImageLoader &loader = ImageLoader::instance();
        loader.clearMemory();
        const auto loadAll = [&] {
            for (const QString &file : files) {
                if (await(loader.loadFile(file, picture)).size() != picture)
                    return false;
            }
            return true;
        };

        // A window of the pictures' size keeps kWindowsKept of them, not all twelve.
        QWidget window;
        window.resize(picture / window.devicePixelRatioF());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(loadAll());
        QVERIFY(loader.memoryUsed() <= ImageLoader::kWindowsKept * bytes);
        QVERIFY(loader.memoryUsed() >= (ImageLoader::kWindowsKept - 1) * counted);
        QVERIFY(loader.cachedFile(files.first(), picture).isNull());

        // Twice as wide and high: every one of them stays.
        window.resize(window.size() * 2);
        QVERIFY(spinUntil([&] { return window.windowHandle()->size() == window.size(); }));
        QVERIFY(loadAll());
        QVERIFY(loader.memoryUsed() >= kPictures * counted);
        for (const QString &file : files)
            QVERIFY(!loader.cachedFile(file, picture).isNull());
    }
};

QTEST_MAIN(TestImageLoaderBudget)
#include "tst_image_loader_budget.moc"
