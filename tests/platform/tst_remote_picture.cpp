/*
 * Drives RemotePicture handles through the ways a request can end, checking the state, the image
 * size and how often ready and failed were emitted. Web addresses go through ImageLoader to a
 * FakeService that the test itself starts, while data addresses are decoded on the imaging pool
 * without a server. Results arrive through the event loop, so the tests spin it until a condition
 * holds and then compare the counts. ImageLoader is one instance shared by the whole run, which is
 * why its memory is emptied between tests.
 */
#include "fake_service.h"
#include "global_pool_held.h"
#include "image_fixtures.h"
#include "imaging/image_loader.h"
#include "imaging/remote_picture.h"
#include "pool_threads.h"
#include "test_env.h"

#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
// Wraps an encoded w by h picture in a 200 reply. The callers use different shapes, so the scaled
// size alone tells which picture landed: at width 100, 400 x 300 gives 100 x 75 and 200 x 200
// gives 100 x 100.
FakeService::Reply jpeg(int w, int h)
{
    FakeService::Reply reply = FakeService::status(
        200, ImageFixtures::jpeg(ImageFixtures::filled(QSize(w, h), QImage::Format_RGB32, Qt::darkCyan), 80));
    reply.contentType = "image/jpeg";
    return reply;
}

// What happens to the handle while the server still withholds its reply.
enum class MidFetch
{
    AddressChanged,
    Cleared,
    HolderDeleted
};
} // namespace

class TestRemotePicture : public QObject
{
    Q_OBJECT
    QTemporaryDir cache; // the disk cache of this run only

private slots:
    // Set before any test uses the loader, so that the run neither reads nor fills the user's own
    // cache.
    void initTestCase() { qputenv("XDG_CACHE_HOME", cache.path().toUtf8()); }
    // Qt Test runs this before each data row too, so a picture left in memory by one row cannot
    // answer the next.
    void init() { ImageLoader::instance().clearMemory(); }

    // One request, one outcome: the picture at the size asked for, or a
    // failure, each told once.
    void settles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("web");
        QTest::addColumn<QSize>("expected"); // 0 x 0: failed
        QTest::newRow("ready at the width asked") << "/a.jpg" << true << QSize(100, 75);
        QTest::newRow("missing") << "/missing.jpg" << true << QSize(0, 0);
        QTest::newRow("not a picture") << "/broken.jpg" << true << QSize(0, 0);
        QTest::newRow("not a web address") << "/a.jpg" << false << QSize(0, 0);
    }
    void settles()
    {
        QFETCH(QString, path);
        QFETCH(bool, web);
        QFETCH(QSize, expected);
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        cdn.on("GET", QStringLiteral("/a.jpg"), jpeg(400, 300));
        cdn.on("GET", QStringLiteral("/missing.jpg"), FakeService::status(404));
        cdn.on("GET", QStringLiteral("/broken.jpg"), FakeService::status(200, "not a picture"));
        const QString url = (web ? cdn.origin() : QStringLiteral("ftp://127.0.0.1")) + path;

        RemotePicture picture;
        // The spies are attached before setUrl so that a signal emitted during that call is
        // counted as well.
        QSignalSpy ready(&picture, &RemotePicture::ready);
        QSignalSpy failed(&picture, &RemotePicture::failed);
        // A height of 0 leaves it to follow from the width: 400 x 300 at width 100 becomes 300 *
        // 100 / 400 = 75 high.
        picture.setUrl(url, QSize(100, 0));
        QVERIFY(spinUntil([&] { return !picture.isLoading(); }));
        // A null QImage has size 0 x 0, so the failing rows pass through this same comparison.
        QCOMPARE(picture.image().size(), expected);
        QCOMPARE(picture.state(), expected.isEmpty() ? RemotePicture::State::Failed : RemotePicture::State::Ready);
        QCOMPARE(ready.size(), expected.isEmpty() ? 0 : 1);
        QCOMPARE(failed.size(), expected.isEmpty() ? 1 : 0);

        // Asked again as it stands, a picture in hand is kept and a failure
        // is asked for again; another handle gets a picture in memory at once.
        const int requests = cdn.count(path);
        picture.setUrl(url, QSize(100, 0));
        if (expected.isEmpty()) {
            // The spy still holds the first failure, so a count of 2 means the repeated request
            // has failed too. For a web address that costs one more request; the ftp one never
            // reaches the server.
            QVERIFY(spinUntil([&] { return failed.size() == 2; }));
            QCOMPARE(cdn.count(path), web ? requests + 1 : 0);
        } else {
            QCOMPARE(picture.state(), RemotePicture::State::Ready);
            RemotePicture second;
            second.setUrl(url, QSize(100, 0));
            // Compared without turning the event loop first: a picture in memory has to be set by
            // the time setUrl returns.
            QCOMPARE(second.image().size(), expected);
            QCOMPARE(cdn.count(path), requests);
        }
        QCOMPARE(ready.size(), expected.isEmpty() ? 0 : 1);
    }

    // Whatever replaces or ends a request on its way, its picture never lands.
    void earlierRequestNeverLands_data()
    {
        QTest::addColumn<MidFetch>("what");
        QTest::newRow("address changed") << MidFetch::AddressChanged;
        QTest::newRow("cleared") << MidFetch::Cleared;
        QTest::newRow("holder deleted") << MidFetch::HolderDeleted;
    }
    void earlierRequestNeverLands()
    {
        QFETCH(MidFetch, what);
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        cdn.on("GET", QStringLiteral("/slow.jpg"), FakeService::held(jpeg(400, 300)));
        cdn.on("GET", QStringLiteral("/fast.jpg"), jpeg(200, 200));
        const QUrl slow(cdn.origin() + QStringLiteral("/slow.jpg"));

        auto holder = std::make_unique<QObject>(); // the view that holds the picture
        // The holder owns the picture as its QObject parent, and the QPointer turns null once the
        // picture is destroyed with it.
        QPointer<RemotePicture> picture = new RemotePicture(holder.get());
        QSignalSpy ready(picture.data(), &RemotePicture::ready);
        QSignalSpy failed(picture.data(), &RemotePicture::failed);
        picture->setUrl(slow.toString(), QSize(100, 0));
        QVERIFY(picture->isLoading());
        // Without this wait the handle could be changed before the request had left, and nothing
        // would be in mid-fetch.
        QVERIFY(cdn.waitForRequests(QStringLiteral("/slow.jpg"), 1));
        switch (what) {
        case MidFetch::AddressChanged:
            picture->setUrl(cdn.origin() + QStringLiteral("/fast.jpg"), QSize(100, 0));
            // The new picture must be in place before the slow reply is released, so that the old
            // one arrives last and would overwrite it if it were let through.
            QVERIFY(spinUntil([&] { return picture->hasImage(); }));
            break;
        case MidFetch::Cleared:
            picture->clear();
            break;
        case MidFetch::HolderDeleted:
            holder.reset();
            break;
        }
        QVERIFY(cdn.release());
        // The download ends in the loader's cache, handed to nobody.
        QVERIFY(spinUntil([&] { return !ImageLoader::instance().cached(slow, QSize(100, 0)).isNull(); }));
        // Delivers what is still queued after the cache was filled, so a late landing shows up in
        // the checks below.
        QCoreApplication::processEvents();
        if (what == MidFetch::HolderDeleted) {
            QVERIFY(!picture);
            return;
        }
        // Replacing or clearing a request is not reported as a failure.
        QCOMPARE(failed.size(), 0);
        if (what == MidFetch::AddressChanged) {
            QCOMPARE(picture->image().size(), QSize(100, 100));
            QCOMPARE(ready.size(), 1);
        } else {
            QVERIFY(!picture->hasImage());
            QCOMPARE(picture->state(), RemotePicture::State::Empty);
            QCOMPARE(ready.size(), 0);
        }
    }

    // A data address is decoded on the imaging pool, once: asked again it
    // does nothing, and one replaced while the pool is busy never lands.
    void dataAddresses()
    {
        // Equal sizes must give equal text, since the repeated calls below count on being the same
        // address.
        const auto address = [](QSize size) {
            return QString::fromLatin1("data:image/png;base64," +
                                       ImageFixtures::png(ImageFixtures::filled(size)).toBase64());
        };
        RemotePicture picture;
        QSignalSpy ready(&picture, &RemotePicture::ready);
        QSignalSpy failed(&picture, &RemotePicture::failed);
        {
            // Keeps the pool occupied until the block closes, so the 30 x 20 decode cannot finish
            // before its address is replaced.
            GlobalPoolHeld held(&imagingPool());
            picture.setDataAddress(address(QSize(30, 20)));
            QVERIFY(picture.isLoading());
            picture.setDataAddress(address(QSize(40, 10)));
            picture.setDataAddress(address(QSize(40, 10))); // the same again: no second decode
        }
        QVERIFY(spinUntil([&] { return picture.hasImage(); }));
        QCoreApplication::processEvents();
        QCOMPARE(picture.image().size(), QSize(40, 10));
        QCOMPARE(ready.size(), 1);
        picture.setDataAddress(address(QSize(40, 10)));
        // Checked straight after the call, before the event loop could finish a new decode and
        // hide it.
        QVERIFY(!picture.isLoading());
        picture.setDataAddress(QStringLiteral("data:image/png;base64,bm90IGEgcGljdHVyZQ=="));
        QVERIFY(spinUntil([&] { return picture.state() == RemotePicture::State::Failed; }));
        QCOMPARE(failed.size(), 1);
        QCOMPARE(ready.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestRemotePicture)
#include "tst_remote_picture.moc"
