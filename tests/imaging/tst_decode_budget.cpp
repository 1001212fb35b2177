// One memory budget for every picture decoded at once: a decode reserves
// what the guard says it takes before it starts and waits while the budget
// is taken; one larger than the whole budget is refused with a text that
// says so; the window's thread and a thread that holds a share never wait.

#include "allocation_peak.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/compress_image.h"
#include "imaging/decode_budget.h"
#include "imaging/image_loader.h"
#include "imaging/picture_guard.h"
#include "imaging/tool_compress.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_util.h"
#include "pool_threads.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>

#include <atomic>
#include <thread>

namespace {

constexpr qint64 kMb = 1024 * 1024;

// A real progressive 4:4:4 JPEG claiming `size`, its first scan padded to
// the data the guard asks of it: admitted, and its coefficients kept whole.
QByteArray heldWhole(QSize size)
{
    using namespace HostilePictures;
    const QByteArray small = jpeg(QSize(24, 16), Coding::Progressive444);
    return paddedScan(claimingSize(small, size), qint64(size.width()) * size.height() / 500);
}

} // namespace

class TestDecodeBudget : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void cleanup() { DecodeBudget::setCapacity(0); }

    // Taken in the order they came; a share given back lets the next one in.
    void waitsWhileTaken()
    {
        DecodeBudget::setCapacity(100);
        QSemaphore held;
        QSemaphore letGo;
        std::atomic<bool> secondIn{false};
        std::thread holder([&] {
            DecodeBudget::Reservation r = DecodeBudget::reserve(60);
            held.release();
            letGo.acquire();
        });
        held.acquire();
        std::thread second([&] {
            const DecodeBudget::Reservation r = DecodeBudget::reserve(60);
            secondIn = r.granted();
        });
        QTRY_COMPARE(DecodeBudget::waiting(), 1);
        QCOMPARE(DecodeBudget::inUse(), 60);
        QVERIFY(!secondIn);
        letGo.release();
        holder.join();
        second.join();
        QVERIFY(secondIn);
        QCOMPARE(DecodeBudget::inUse(), 0);
        QVERIFY(DecodeBudget::peak() <= 100);
    }

    // Neither the window's thread nor a thread that holds a share waits:
    // the one would freeze the window, the other could wait for ever on
    // holders waiting for it.
    void neverWaitsWhereWaitingHangs()
    {
        DecodeBudget::setCapacity(100);
        QSemaphore held;
        QSemaphore letGo;
        std::atomic<bool> nestedIn{false};
        std::thread holder([&] {
            const DecodeBudget::Reservation r = DecodeBudget::reserve(80);
            const DecodeBudget::Reservation more = DecodeBudget::reserve(50); // the mark of its photo
            nestedIn = more.granted();
            held.release();
            letGo.acquire();
        });
        held.acquire();
        QVERIFY(nestedIn);
        const DecodeBudget::Reservation onTheUiThread = DecodeBudget::reserve(50);
        QVERIFY(onTheUiThread.granted());
        QCOMPARE(DecodeBudget::inUse(), 180);
        letGo.release();
        holder.join();
    }

    // A picture larger than the whole budget is refused at once, in every
    // path, with what it needs and what the computer gives.
    void largerThanTheWholeBudget_data()
    {
        QTest::addColumn<QString>("entry");
        for (const char *entry : {"upload", "profile", "tool", "watermark", "mark"})
            QTest::newRow(entry) << QString::fromLatin1(entry);
    }
    void largerThanTheWholeBudget()
    {
        QFETCH(QString, entry);
        DecodeBudget::setCapacity(16 * kMb);
        const QByteArray bytes = heldWhole({4000, 3000});
        QVERIFY(PictureGuard::inspect(bytes).ok());
        const QString path = dir.filePath(QStringLiteral("large.jpg"));
        QVERIFY(ImageFixtures::writeFile(path, bytes));
        QString error;
        if (entry == QLatin1String("upload") || entry == QLatin1String("profile")) {
            const ImageResult r =
                compressImage(entry == QLatin1String("upload") ? CompressJob{path, QStringLiteral("large.jpg")}
                                                               : pictureJob(path, 2'000'000));
            error = r.error;
        } else if (entry == QLatin1String("tool")) {
            error = compressToolImage({path, 75, 5'000'000}).error;
        } else if (entry == QLatin1String("watermark")) {
            WatermarkJob job;
            job.photoPath = path;
            job.text = QStringLiteral("mark");
            job.reference = QSizeF(100, 100);
            error = encodeWatermark(job).error;
        } else {
            QVERIFY(WaterMarkUtil::loadImageByFile(path, 200, &error).isNull());
        }
        QVERIFY2(error.startsWith(QStringLiteral("图片过大（4000×3000），需要约")), qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral("内存，超过这台电脑能给的16 MB")), qPrintable(error));
        QVERIFY(ImageLoader::decode(bytes, QSize(64, 64)).isNull());
        QCOMPARE(DecodeBudget::inUse(), 0);
    }

    // Thumbnails on the picture workers and the compress tool's photos on its
    // own, all at once: the budget holds them to its size, and what they
    // allocate stays within it.
    void everyPoolWithinOneBudget()
    {
        const QByteArray bytes = HostilePictures::jpeg(QSize(1200, 800), HostilePictures::Coding::Progressive444);
        const PictureGuard::Verdict seen = PictureGuard::inspect(bytes);
        QVERIFY(seen.ok());
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(ImageFixtures::writeFile(path, bytes));
        const qint64 capacity = 3 * seen.decoderBytes;
        DecodeBudget::setCapacity(capacity);
        DecodeBudget::resetPeak();
        AllocationPeak allocated;
        QList<QFuture<bool>> runs;
        for (int i = 0; i < 5; ++i) {
            runs << onPicturePool([bytes] { return !ImageLoader::decode(bytes, QSize(128, 128)).isNull(); });
            runs << QtConcurrent::run(&toolCompressPool(), [path] {
                return compressToolImage({path, 75, 200'000}).ok();
            });
        }
        for (QFuture<bool> &run : runs)
            QVERIFY(run.result());
        QVERIFY2(DecodeBudget::peak() <= capacity, qPrintable(QString::number(DecodeBudget::peak())));
        if (AllocationPeak::available())
            QVERIFY2(allocated.bytes() < capacity + 8 * kMb, qPrintable(QString::number(allocated.bytes())));
    }
};

QTEST_MAIN(TestDecodeBudget)
#include "tst_decode_budget.moc"
