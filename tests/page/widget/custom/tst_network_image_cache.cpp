#include "fake_service.h"
#include "page/widget/custom/network_image.h"
#include "platform/image_loader.h"
#include "test_env.h"

#include <QBuffer>
#include <QTest>

// A picture already in the memory cache reaches a second image widget at once;
// that path once freed the cached picture under the first widget's feet.
class TestNetworkImageCache : public QObject
{
    Q_OBJECT
private slots:
    void aCachedPictureSurvivesItsSecondViewer()
    {
        TestEnv env;
        FakeService service;
        QVERIFY(service.start());
        QImage picture(QSize(200, 40), QImage::Format_RGB32);
        picture.fill(QColor(0xE8, 0x5D, 0x4A));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        FakeService::Reply reply;
        reply.body = bytes;
        reply.contentType = "image/png";
        const QString path = QStringLiteral("/pic/%1.png").arg(QDateTime::currentMSecsSinceEpoch());
        service.on("GET", path, reply);
        const QString url = service.origin() + path;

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
