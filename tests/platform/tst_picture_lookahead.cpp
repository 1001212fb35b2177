// The look-ahead of the one-photo viewers against a scripted picture host:
// what is asked for and in which order, where a step looks ahead, what a
// held arrow key skips, and a picture that fails.
#include "fake_service.h"
#include "image_fixtures.h"
#include "imaging/image_loader.h"
#include "imaging/picture_lookahead.h"
#include "test_env.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kPhotos = 12;
const QSize kShown(64, 48);
const QSize kDetail(128, 96);

QString path(int i)
{
    return QStringLiteral("/p%1.jpg").arg(i);
}

// A picture host serving photos p0 .. p11 (each held until released when
// `held`) and a look-ahead over them.
struct Host
{
    explicit Host(bool held = false)
    {
        started = cdn.start();
        FakeService::Reply picture =
            FakeService::status(200, ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(320, 240))));
        picture.contentType = "image/jpeg";
        for (int i = 0; i < kPhotos; ++i)
            cdn.on("GET", path(i), held ? FakeService::held(picture) : picture);
        const QString origin = cdn.origin();
        lookahead = std::make_unique<PictureLookahead>([origin](int i, PictureLookahead::Size size) {
            return PictureLookahead::Request{origin + path(i), false,
                                             size == PictureLookahead::Size::Shown ? kShown : kDetail};
        });
        lookahead->setCount(kPhotos);
    }
    // Until nothing is on its way, answering what the host holds back.
    bool settle()
    {
        return spinUntil([this] {
            cdn.release();
            return lookahead->inFlight() == 0;
        });
    }
    // The photos whose pictures were asked of the host.
    [[nodiscard]] QList<int> asked() const
    {
        QList<int> out;
        for (int i = 0; i < kPhotos; ++i) {
            if (cdn.count(path(i)) > 0)
                out << i;
        }
        return out;
    }

    TestEnv env;
    FakeService cdn;
    bool started = false;
    std::unique_ptr<PictureLookahead> lookahead;
};

} // namespace

class TestPictureLookahead : public QObject
{
    Q_OBJECT
    QTemporaryDir cache; // the disk cache of this run only

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", cache.path().toUtf8()); }
    void init() { ImageLoader::instance().clearMemory(); }

    // The photo shown first, then its neighbours both ways, a few at a time,
    // then its detail; nothing outside the reach.
    void asksForTheShownPhotoFirstThenItsNeighbours()
    {
        Host h(true);
        QVERIFY(h.started);
        QSignalSpy arrived(h.lookahead.get(), &PictureLookahead::arrived);
        h.lookahead->show(5);
        QVERIFY(h.cdn.waitForRequests(PictureLookahead::kMaxInFlight));
        QCOMPARE(h.asked(), (QList<int>{4, 5, 6})); // the photo and one each side
        QCOMPARE(h.lookahead->inFlight(), PictureLookahead::kMaxInFlight);

        QVERIFY(h.settle());
        QCOMPARE(h.asked(), (QList<int>{3, 4, 5, 6, 7, 8})); // three ahead, two behind
        for (int i : {3, 4, 5, 6, 7, 8})
            QCOMPARE(h.lookahead->picture(i).size(), kShown);
        QCOMPARE(h.lookahead->picture(5, PictureLookahead::Size::Detail).size(), kDetail);
        QVERIFY(h.lookahead->picture(9).isNull());
        QVERIFY(arrived.contains(QVariantList{5}));
    }

    // A step looks further the way it goes; what is ready is not asked again.
    void aStepLooksAheadTheWayItGoes()
    {
        Host h;
        QVERIFY(h.started);
        h.lookahead->show(5);
        QVERIFY(h.settle());
        h.cdn.clearRequests();
        h.lookahead->show(4); // to the left
        QVERIFY(h.settle());
        QCOMPARE(h.asked(), (QList<int>{1, 2, 4})); // two further left, and the detail of 4
        QVERIFY(!h.lookahead->picture(1).isNull());
    }

    // A held arrow key steps faster than pictures come: the photos it passes
    // before their turn are never asked for; where it stops is.
    void aHeldKeyAsksOnlyWhereItStops()
    {
        Host h;
        QVERIFY(h.started);
        for (int i = 0; i < kPhotos; ++i)
            h.lookahead->show(i);
        QVERIFY(h.settle());
        QCOMPARE(h.asked(), (QList<int>{0, 1, 2, 9, 10, 11}));
        QCOMPARE(h.lookahead->picture(11).size(), kShown);
    }

    // A picture that fails is told, not asked again while it stays a
    // neighbour, and tried again when its photo is shown anew.
    void aFailedPictureIsToldAndTriedAgainWhenShown()
    {
        Host h;
        QVERIFY(h.started);
        h.cdn.on("GET", path(3), FakeService::status(404));
        QSignalSpy arrived(h.lookahead.get(), &PictureLookahead::arrived);
        h.lookahead->show(3);
        QVERIFY(h.settle());
        QVERIFY(h.lookahead->hasFailed(3));
        QVERIFY(h.lookahead->picture(3).isNull());
        QVERIFY(arrived.contains(QVariantList{3}));
        const int tries = h.cdn.count(path(3));
        h.lookahead->show(4);
        QVERIFY(h.settle());
        QCOMPARE(h.cdn.count(path(3)), tries);
        h.lookahead->show(3);
        QVERIFY(h.settle());
        QVERIFY(h.cdn.count(path(3)) > tries);
    }
};

QTEST_GUILESS_MAIN(TestPictureLookahead)
#include "tst_picture_lookahead.moc"
