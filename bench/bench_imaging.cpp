// Image preparation at the drafts' defaults (quality 75, 2,000,000 pixels).
//
//   bench_imaging --compress PHOTO OUT   one photo, once (for /usr/bin/time -v)
//   bench_imaging --pool OUTDIR PHOTO... all photos at once through the imaging pool
//   bench_imaging [--benchmark_...]      Google Benchmark over $QYC_BENCH_PHOTOS/*.jpg
#include "imaging/compress_image.h"
#include "imaging/jpeg_codec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

namespace {

CompressJob draftJob(const QString &path)
{
    return CompressJob{path, QFileInfo(path).fileName(), QFileInfo(path).size(), 75, 2'000'000};
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList benchPhotos()
{
    const QDir dir(qEnvironmentVariable("QYC_BENCH_PHOTOS", QStringLiteral("build/bench/imaging-photos")));
    QStringList out;
    for (const QString &name : dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        out << dir.filePath(name);
    return out;
}

// Page faults of this process so far: fresh memory, which costs the kernel
// (on a virtual machine, the host) a fault per 4 KB, whatever the load.
long faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

void compressOne(benchmark::State &state, const QString &path)
{
    const CompressJob job = draftJob(path);
    const long before = faults();
    for (auto _ : state) {
        const ImageResult r = compressImage(job);
        if (!r.ok())
            state.SkipWithError(qPrintable(r.error));
        benchmark::DoNotOptimize(r.image);
    }
    state.counters["faults"] = benchmark::Counter(double(faults() - before), benchmark::Counter::kAvgIterations);
}

// The floor: the DCT half-scale decode alone (file already in memory).
void decodeHalf(benchmark::State &state, const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(JpegCodec::decode(bytes, 2));
}

// What a photographer meets first: one photo through a fresh process's
// preparation, before any worker has memory of its own.
void firstPhoto(const QString &path)
{
    const ImageResult r = compressImage(draftJob(path));
    std::fprintf(stderr, "first photo %s: %s\n", qPrintable(QFileInfo(path).fileName()), r.ok() ? "ok" : "failed");
}

void poolOfFive(benchmark::State &state, const QStringList &paths)
{
    for (auto _ : state) {
        QList<QFuture<ImageResult>> futures;
        for (const QString &p : paths.mid(0, 5))
            futures << compressImageAsync(draftJob(p));
        for (auto &f : futures) {
            f.waitForFinished();
            if (!f.result().ok())
                state.SkipWithError(qPrintable(f.result().error));
        }
    }
    state.SetItemsProcessed(state.iterations() * std::min<qsizetype>(5, paths.size()));
}

int compressMode(const QString &in, const QString &out)
{
    const ImageResult r = compressImage(draftJob(in));
    if (!r.ok() || !write(out, r.image->bytes)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(in), qPrintable(r.error));
        return 1;
    }
    return 0;
}

int poolMode(const QString &outDir, const QStringList &photos)
{
    QList<QFuture<ImageResult>> futures;
    for (const QString &p : photos)
        futures << compressImageAsync(draftJob(p));
    int failures = 0;
    for (qsizetype i = 0; i < futures.size(); ++i) {
        const ImageResult r = futures[i].result();
        const QString out =
            QDir(outDir).filePath(QFileInfo(photos.at(i)).completeBaseName() + QStringLiteral("_ours.jpg"));
        if (!r.ok() || !write(out, r.image->bytes)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(photos.at(i)), qPrintable(r.error));
            ++failures;
        }
    }
    return failures ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--compress"))
        return compressMode(args.at(2), args.at(3));
    if (args.size() >= 4 && args.at(1) == QLatin1String("--pool"))
        return poolMode(args.at(2), args.mid(3));

    const QStringList photos = benchPhotos();
    if (photos.isEmpty()) {
        std::fprintf(stderr, "no photos: run bench/bench_imaging.sh or set QYC_BENCH_PHOTOS\n");
        return 1;
    }
    // The rows are photos after the first: the first one's start-up costs
    // are the process's, not a photo's.
    firstPhoto(photos.first());
    for (const QString &p : photos) {
        const std::string name = QFileInfo(p).completeBaseName().toStdString();
        benchmark::RegisterBenchmark(("compressImage/" + name).c_str(), compressOne, p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    for (const QString &p : {photos.first(), photos.last()}) {
        const std::string name = QFileInfo(p).completeBaseName().toStdString();
        benchmark::RegisterBenchmark(("decodeHalfOnly/" + name).c_str(), decodeHalf, p)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("poolOfFive", poolOfFive, photos)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
