#include "fake_service.h"
#include "imaging/image_loader.h"
#include "page/widget/custom/network_image.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The image widget: what it agrees to read, and a picture already in the memory
// cache reaching a second widget.
class TestNetworkImageCache : public QObject
{
    Q_OBJECT
private slots:
    // Addresses come from the service: only web addresses and the program's own
    // resources are read, never a file on this computer, however it is written.
    void readsOnlyTheWebAndResources_data()
    {
        QTest::addColumn<QString>("source"); // %1: a real PNG on disk
        QTest::addColumn<bool>("shown");
        QTest::newRow("resource") << QStringLiteral(":/iconfont/xiala.svg") << true;
        QTest::newRow("resource address") << QStringLiteral("qrc:/iconfont/xiala.svg") << true;
        QTest::newRow("local path") << QStringLiteral("%1") << false;
        QTest::newRow("file address") << QStringLiteral("file://%1") << false;
        QTest::newRow("path with a scheme-like prefix") << QStringLiteral("http:%1") << false;
        QTest::newRow("other scheme") << QStringLiteral("ftp://127.0.0.1/%1") << false;
    }
    void readsOnlyTheWebAndResources()
    {
        QFETCH(QString, source);
        QFETCH(bool, shown);
        TestEnv env;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("avatar.png"));
        QImage picture(QSize(40, 40), QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));

        NetworkImage image;
        image.resize(40, 40);
        QSignalSpy loaded(&image, &NetworkImage::loaded);
        image.setSource(source.contains(QLatin1String("%1")) ? source.arg(path) : source);
        image.show();
        if (loaded.isEmpty()) // a refusal or a cached picture answers at once
            QVERIFY(loaded.wait(kWaitLimitMs));
        QCOMPARE(loaded.first().first().toBool(), shown);
        QCOMPARE(image.hasImage(), shown);
    }

    void aCachedPictureSurvivesItsSecondViewer()
    {
        TestEnv env;
        FakeService service;
        QVERIFY(service.start());
        const QString url = service.servePicture(QSize(200, 40), QColor(0xE8, 0x5D, 0x4A), QStringLiteral("/pic.png"));

        NetworkImage first;
        first.resize(100, 20);
        first.setSource(url);
        first.show();
        QTRY_VERIFY(first.hasImage());
        for (int i = 0; i < 3; ++i) {
            auto *second = new NetworkImage;
            second->resize(100, 20);
            second->setSource(url);
            second->show();
            QTRY_VERIFY(second->hasImage());
            delete second;
            const QImage cached = ImageLoader::instance().cached(QUrl(url), QSize(100, 0));
            QCOMPARE(cached.size(), QSize(100, 20));
            QCOMPARE(cached.pixel(50, 10), qRgb(0xE8, 0x5D, 0x4A));
        }
        QCOMPARE(first.grab().toImage().pixel(50, 10), qRgb(0xE8, 0x5D, 0x4A));
    }
};

QTEST_MAIN(TestNetworkImageCache)
#include "tst_network_image_cache.moc"
