// The look-ahead of the one-photo viewers against a scripted picture host:
// what is asked for and in which order, where a step looks ahead, what a
// held arrow key skips, and a picture that fails.
#include "fake_service.h"
#include "platform/image_loader.h"
#include "platform/picture_lookahead.h"
#include "test_env.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kPhotos = 12;
const QSize kShown(64, 48);
const QSize kDetail(128, 96);

QByteArray jpeg()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

QString path(int i)
{
    return QStringLiteral("/p%1.jpg").arg(i);
}

// Photos p0 .. p11 on `cdn`, each held until released when `held`.
void serve(FakeService &cdn, bool held)
{
    FakeService::Reply picture = FakeService::status(200, jpeg());
    picture.contentType = "image/jpeg";
    for (int i = 0; i < kPhotos; ++i)
        cdn.on("GET", path(i), held ? FakeService::held(picture) : picture);
}

std::unique_ptr<PictureLookahead> lookaheadOn(const FakeService &cdn)
{
    const QString origin = cdn.origin();
    auto lookahead = std::make_unique<PictureLookahead>([origin](int i, PictureLookahead::Size size) {
        return PictureLookahead::Request{origin + path(i), false,
                                         size == PictureLookahead::Size::Shown ? kShown : kDetail};
    });
    lookahead->setCount(kPhotos);
    return lookahead;
}

bool settled(const PictureLookahead &lookahead, FakeService &cdn)
{
    return spinUntil([&] {
        cdn.release();
        return lookahead.inFlight() == 0;
    });
}

// The photos whose pictures were asked of the host.
QList<int> asked(const FakeService &cdn)
{
    QList<int> out;
    for (int i = 0; i < kPhotos; ++i) {
        if (cdn.count(path(i)) > 0)
            out << i;
    }
    return out;
}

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
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        serve(cdn, true);
        auto lookahead = lookaheadOn(cdn);
        QSignalSpy arrived(lookahead.get(), &PictureLookahead::arrived);
        lookahead->show(5);
        QVERIFY(cdn.waitForRequests(PictureLookahead::kMaxInFlight));
        QCOMPARE(asked(cdn), (QList<int>{4, 5, 6})); // the photo and one each side
        QCOMPARE(lookahead->inFlight(), PictureLookahead::kMaxInFlight);

        QVERIFY(settled(*lookahead, cdn));
        QCOMPARE(asked(cdn), (QList<int>{3, 4, 5, 6, 7, 8})); // three ahead, two behind
        for (int i : {3, 4, 5, 6, 7, 8})
            QCOMPARE(lookahead->picture(i).size(), kShown);
        QCOMPARE(lookahead->picture(5, PictureLookahead::Size::Detail).size(), kDetail);
        QVERIFY(lookahead->picture(9).isNull());
        QVERIFY(arrived.contains(QVariantList{5}));
    }

    // A step looks further the way it goes; what is ready is not asked again.
    void aStepLooksAheadTheWayItGoes()
    {
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        serve(cdn, false);
        auto lookahead = lookaheadOn(cdn);
        lookahead->show(5);
        QVERIFY(settled(*lookahead, cdn));
        cdn.clearRequests();
        lookahead->show(4); // to the left
        QVERIFY(settled(*lookahead, cdn));
        QCOMPARE(asked(cdn), (QList<int>{1, 2, 4})); // two further left, and the detail of 4
        QVERIFY(!lookahead->picture(1).isNull());
    }

    // A held arrow key steps faster than pictures come: the photos it passes
    // before their turn are never asked for; where it stops is.
    void aHeldKeyAsksOnlyWhereItStops()
    {
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        serve(cdn, false);
        auto lookahead = lookaheadOn(cdn);
        for (int i = 0; i < kPhotos; ++i)
            lookahead->show(i);
        QVERIFY(settled(*lookahead, cdn));
        QCOMPARE(asked(cdn), (QList<int>{0, 1, 2, 9, 10, 11}));
        QCOMPARE(lookahead->picture(11).size(), kShown);
    }

    // A picture that fails is told, not asked again while it stays a
    // neighbour, and tried again when its photo is shown anew.
    void aFailedPictureIsToldAndTriedAgainWhenShown()
    {
        TestEnv env;
        FakeService cdn;
        QVERIFY(cdn.start());
        serve(cdn, false);
        cdn.on("GET", path(3), FakeService::status(404));
        auto lookahead = lookaheadOn(cdn);
        QSignalSpy arrived(lookahead.get(), &PictureLookahead::arrived);
        lookahead->show(3);
        QVERIFY(settled(*lookahead, cdn));
        QVERIFY(lookahead->hasFailed(3));
        QVERIFY(lookahead->picture(3).isNull());
        QVERIFY(arrived.contains(QVariantList{3}));
        const int tries = cdn.count(path(3));
        lookahead->show(4);
        QVERIFY(settled(*lookahead, cdn));
        QCOMPARE(cdn.count(path(3)), tries);
        lookahead->show(3);
        QVERIFY(settled(*lookahead, cdn));
        QVERIFY(cdn.count(path(3)) > tries);
    }
};

QTEST_GUILESS_MAIN(TestPictureLookahead)
#include "tst_picture_lookahead.moc"
