// Decoding a screen of card thumbnails at the size shown: 200 JPEGs as the
// picture host serves them (1000 px wide) decoded to fit a 300 px card, the
// way the photo grid does (ImageLoader::decodeFile, which lets the JPEG
// decoder scale while it reads), on the loader's pool and on one thread.
// bench/bench_photo_thumbs.sh times vipsthumbnail --size on the same files.
//
//   build/bench/bench/bench_photo_thumbs <folder> [size]
//       makes the photos when missing, then times one thread and the pool in the process
//   build/bench/bench/bench_photo_thumbs --decode OUTDIR THREADS SIZE FILE...
//       one whole run for an outside clock: FILE... decoded by THREADS threads
//       (1: this one) and each picture's pixels written uncompressed to OUTDIR,
//       as vipsthumbnail writes its .v files
#include "imaging/image_loader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <QThreadPool>
#include <QtConcurrent>

#include <cstdio>

namespace {

// A photo-like picture: gradients, a sun and noise, different for each seed.
QImage photoLike(int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    const int hue = int(rng.bounded(360));
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int n = int(rng.bounded(24));
            const QColor c =
                QColor::fromHsv((hue + x / 8) % 360, 120 + y * 100 / size.height(), 120 + n + x * 60 / size.width());
            line[x] = c.rgb();
        }
    }
    return image;
}

// The picture's pixels as they are, behind its width and height.
bool writeRaw(const QString &path, const QImage &image)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const qint32 head[2] = {image.width(), image.height()};
    f.write(reinterpret_cast<const char *>(head), sizeof head);
    return f.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()) == image.sizeInBytes();
}

bool decodeAndWrite(const QString &outDir, const QString &file, QSize target)
{
    const QImage image = ImageLoader::decodeFile(file, target);
    return !image.isNull() &&
           writeRaw(QDir(outDir).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".raw")), image);
}

int decodeMode(const QString &outDir, int threads, int side, const QStringList &files)
{
    const QSize target(side, side);
    bool ok = true;
    if (threads <= 1) {
        for (const QString &f : files)
            ok = decodeAndWrite(outDir, f, target) && ok;
        return ok ? 0 : 1;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(threads);
    QList<QFuture<bool>> futures;
    for (const QString &f : files)
        futures << QtConcurrent::run(&pool, &decodeAndWrite, outDir, f, target);
    for (auto &future : futures)
        ok = future.result() && ok;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 6 && args.at(1) == QLatin1String("--decode"))
        return decodeMode(args.at(2), args.at(3).toInt(), args.at(4).toInt(), args.mid(5));
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("thumbs-in");
    const int side = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 300;
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i < 200; ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path)) {
            const bool landscape = i % 3 != 0;
            photoLike(i, landscape ? QSize(1000, 667) : QSize(1000, 1500)).save(path, "JPEG", 85);
        }
        files << path;
    }
    const QSize target(side, side);

    // One thread.
    QElapsedTimer t;
    t.start();
    qint64 pixels = 0;
    for (const QString &f : files)
        pixels += ImageLoader::decodeFile(f, target).sizeInBytes();
    const double single = t.nsecsElapsed() / 1e6;

    // The loader's pool, as the grid runs them.
    QThreadPool pool;
    pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount() / 2));
    t.restart();
    QList<QFuture<QImage>> futures;
    for (const QString &f : files)
        futures << QtConcurrent::run(&pool, &ImageLoader::decodeFile, f, target);
    for (auto &future : futures)
        future.waitForFinished();
    const double pooled = t.nsecsElapsed() / 1e6;

    std::printf("files=%lld side=%d one_thread_ms=%.1f pool_ms=%.1f pool_threads=%d bytes=%lld\n",
                qlonglong(files.size()), side, single, pooled, pool.maxThreadCount(), qlonglong(pixels));
    return 0;
}
