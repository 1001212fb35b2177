// Batch watermarking of full-size photos: a tiled Chinese text mark at 45°
// ("text") and a single picture mark ("image"), as the tool draws them with a
// 620 x 520 preview area.
//
//   bench_watermark --make-mark PATH           writes the picture mark (800 x 400 PNG with alpha)
//   bench_watermark --one KIND MARK PHOTO OUT  one photo, once (for /usr/bin/time)
//   bench_watermark --stages KIND MARK PHOTO OUT
//                                              one photo, once, printing each stage's peak memory
//                                              (VmHWM, reset between stages) and time: where the
//                                              memory goes (not for /usr/bin/time: the resets hide
//                                              the peak from it)
//   bench_watermark --turns ROUNDS KIND MARK PHOTO...
//                                              the whole photo in the process, the photos in turns
//                                              for ROUNDS rounds, each with the run's patterns as
//                                              the tool keeps them: median ms of each, and each
//                                              ÷ the first
//   bench_watermark --floor PHOTO OUT          the floor: PHOTO decoded whole and encoded as the
//                                              export writes it (q100, 4:4:4), on one thread, no mark
//   bench_watermark --tool KIND MARK OUTDIR PHOTO...
//                                              the tool's own run on the UI loop: prints the
//                                              mean ms per photo and the longest loop stall
//   bench_watermark [--benchmark_...]          Google Benchmark phases over $QYC_BENCH_PHOTOS (and the
//                                              turned photos in $QYC_BENCH_TURNED, colon-separated)
#include "controller/controller_registry.h"
#include "controller/tools/watermark_tool_controller.h"
#include "filetools/folder_listing.h"
#include "filetools/plain_folder.h"
#include "filetools/watermark_output.h"
#include "imaging/image_geometry.h"
#include "imaging/jpeg_codec.h"
#include "imaging/watermark_export.h"
#include "imaging/watermark_pattern.h"
#include "imaging/watermark_util.h"
#include "platform/file_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>

namespace {

const QSizeF kReference(620, 520);
const QString kText = QStringLiteral("青柚册 版权所有");
constexpr int kTextSize = 20;
constexpr int kRotation = 45;
constexpr qreal kOpacity = 0.5;

bool isText(const QString &kind)
{
    return kind == QLatin1String("text");
}

// The tool's job for one photo with the settings above.
WatermarkJob jobFor(const QString &kind, const QString &mark, const QString &photo)
{
    WatermarkJob job;
    job.photoPath = photo;
    job.opacity = kOpacity;
    job.rotation = kRotation;
    job.reference = kReference;
    if (isText(kind)) {
        job.kind = WatermarkJob::Kind::Text;
        job.layout = WatermarkJob::Layout::Tiled;
        job.text = kText;
        job.fontSize = kTextSize;
    } else {
        job.kind = WatermarkJob::Kind::Image;
        job.layout = WatermarkJob::Layout::Single;
        job.markPath = mark;
        job.markSize = QSizeF(WatermarkToolController::kPreviewMarkWidth, 0);
    }
    return job;
}

// The photo as the tool reads it in a run: listed when chosen, its folder
// opened again when the run starts (what WatermarkToolController does).
SourcePhoto sourceOf(const QString &photo)
{
    const OpenedPhotos opened = openPhotos(listFiles({photo}));
    return opened.photos.isEmpty() ? SourcePhoto{} : opened.photos.constFirst();
}

// The file `out`, replaced on each round.
WatermarkOutput outputAt(const QString &out)
{
    const QFileInfo info(out);
    return {openFolder(info.path()).folder, QFile::encodeName(info.fileName()), SafeFileOps::IfTaken::ReplaceFile, {}};
}

int makeMark(const QString &path)
{
    QImage mark(800, 400, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 230, 75, 200));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(20, 20, 760, 360), 60, 60);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(150);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(mark.rect(), Qt::AlignCenter, QStringLiteral("青柚册"));
    p.end();
    return mark.save(path, "PNG") ? 0 : 1;
}

int floorMode(const QString &photo, const QString &out)
{
    QFile in(photo);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    const auto header = JpegCodec::readHeader(bytes);
    if (!header)
        return 1;
    QImage pixels(header->size, QImage::Format_RGBA8888_Premultiplied);
    if (!JpegCodec::decodeRgbaInto(bytes, pixels.bits(), int(pixels.bytesPerLine())))
        return 1;
    const QByteArray jpeg = JpegCodec::encode(pixels, 100, JpegCodec::Chroma::Full444);
    QFile file(out);
    return !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() ? 0 : 1;
}

int oneMode(const QString &kind, const QString &mark, const QString &photo, const QString &out)
{
    const WatermarkOutcome outcome = watermarkInto(jobFor(kind, mark, photo), sourceOf(photo), outputAt(out));
    if (!outcome.ok())
        std::fprintf(stderr, "%s: %s\n", qPrintable(photo), qPrintable(outcome.error));
    return outcome.ok() ? 0 : 1;
}

// A figure of /proc/self/status in KiB ("VmHWM", "VmRSS").
qint64 statusKiB(const char *name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak resident memory starts again from what is resident now.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

const char *stageName(WatermarkStage s)
{
    switch (s) {
    case WatermarkStage::Reading:
        return "reading";
    case WatermarkStage::Marking:
        return "marking";
    case WatermarkStage::Decoding:
        return "decoding";
    case WatermarkStage::Encoding:
        return "encoding";
    case WatermarkStage::Encoded:
        return "writing";
    }
    return "?";
}

// One photo with each stage's peak memory and time: the peak is reset as
// each stage begins, so each figure is that stage's own (on top of what
// the stages before left resident).
int stagesMode(const QString &kind, const QString &mark, const QString &photo, const QString &out)
{
    WatermarkJob job = jobFor(kind, mark, photo);
    QElapsedTimer clock;
    QByteArray line;
    const char *current = nullptr;
    const auto close = [&] {
        if (current)
            line += QByteArray(current) + ' ' + QByteArray::number(statusKiB("VmHWM") / 1024.0, 'f', 1) + " MiB, " +
                    QByteArray::number(clock.nsecsElapsed() / 1e6, 'f', 0) + " ms (at its end " +
                    QByteArray::number(statusKiB("RssAnon") / 1024.0, 'f', 1) + " MiB anonymous, " +
                    QByteArray::number(statusKiB("RssFile") / 1024.0, 'f', 1) + " MiB of files); ";
    };
    job.stages = [&](WatermarkStage s) {
        close();
        current = stageName(s);
        resetPeak();
        clock.start();
    };
    const SourcePhoto source = sourceOf(photo);
    const qint64 before = statusKiB("VmRSS");
    const WatermarkOutcome outcome = watermarkInto(job, source, outputAt(out));
    close();
    if (!outcome.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(photo), qPrintable(outcome.error));
        return 1;
    }
    std::printf("%s, %s: before %.1f MiB; %s(peak resident and time of each stage)\n",
                qPrintable(QFileInfo(photo).fileName()), qPrintable(kind), before / 1024.0, line.constData());
    return 0;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

QString labelOf(const QString &photo)
{
    QImageReader reader(photo);
    const int orientation = ImageGeometry::orientationOf(reader.transformation());
    return orientation == 1 ? QFileInfo(photo).fileName() : QStringLiteral("EXIF %1").arg(orientation);
}

// The whole photo (file to file, as BM_job) in the process, the photos
// taking turns in the order so that a busy moment weighs on all alike.
int turnsMode(int rounds, const QString &kind, const QString &mark, const QStringList &photos)
{
    const QString out = QDir::temp().filePath(QStringLiteral("qyc-bench-watermark-turns.jpg"));
    QList<WatermarkJob> jobs;
    QList<SourcePhoto> sources;
    for (const QString &photo : photos) {
        WatermarkJob job = jobFor(kind, mark, photo);
        job.patterns = std::make_shared<WatermarkPatterns>();
        sources << sourceOf(photo);
        if (!watermarkInto(job, sources.last(), outputAt(out)).ok()) // the marks drawn, the files in the page cache
            return 1;
        jobs << job;
    }
    QList<QList<double>> ms(photos.size());
    for (int r = 0; r < rounds; ++r) {
        for (qsizetype i = 0; i < jobs.size(); ++i) {
            const qsizetype k = (i + r) % jobs.size();
            QElapsedTimer clock;
            clock.start();
            if (!watermarkInto(jobs[k], sources[k], outputAt(out)).ok())
                return 1;
            ms[k] << clock.nsecsElapsed() / 1e6;
        }
    }
    QFile::remove(out);
    const double first = median(ms.first());
    std::printf("whole photo in the process, %s mark, %d rounds in turns (medians):", qPrintable(kind), rounds);
    for (qsizetype k = 0; k < photos.size(); ++k) {
        std::printf(" %s %.0f ms", qPrintable(labelOf(photos[k])), median(ms[k]));
        if (k > 0)
            std::printf(" (%.2f×)", median(ms[k]) / first);
        std::printf(k + 1 < photos.size() ? ";" : "\n");
    }
    return 0;
}

// The controller's run as the dialog starts it, with a 1 ms timer measuring
// how long the UI loop is ever kept from turning.
int toolMode(const QString &kind, const QString &mark, const QString &outDir, const QStringList &photos)
{
    QDir(outDir).removeRecursively();
    QDir().mkpath(outDir);
    auto *c = ControllerRegistry::instance().put(std::make_unique<WatermarkToolController>());
    c->areaKey.attach([] { return kReference; });
    c->markKey.attach([] { return QSizeF(WatermarkToolController::kPreviewMarkWidth, 100); });
    c->addPhotos(photos);
    if (isText(kind)) {
        c->changeDisplayType(WatermarkToolController::Tiled);
        c->changeWaterText(kText);
    } else {
        c->changeWaterType(WatermarkToolController::ImageMark);
        c->setWaterImage(mark);
    }
    c->setOpacity(int(kOpacity * 100));
    c->setRotate(kRotation);
    FileDialogs::setForTests([outDir](const FileDialogs::Request &) { return QStringList{outDir}; });
    c->selectDesPath();
    FileDialogs::setForTests({});
    if (!c->desPath()) {
        std::fprintf(stderr, "no destination\n");
        return 1;
    }

    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0;
    int over16 = 0;
    int ticks = 0;
    // The UI thread's own CPU time between two turns: work done on the loop,
    // as opposed to the machine giving the thread no time.
    const auto threadCpuNs = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    qint64 lastCpu = threadCpuNs();
    qint64 longestCpu = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        over16 += now - last > 16'000'000;
        ++ticks;
        last = now;
        const qint64 cpu = threadCpuNs();
        longestCpu = std::max(longestCpu, cpu - lastCpu);
        lastCpu = cpu;
    });
    QEventLoop loop;
    QObject::connect(c, &Controller::changed, &loop, [&] {
        if (c->status() != WatermarkToolController::Running)
            loop.quit();
    });
    clock.start();
    tick.start();
    c->startExport();
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    std::printf("%s: %lld photos, %.0f ms per photo; UI loop: longest wait between turns %.1f ms (%d of %d over "
                "16 ms), longest work between turns %.1f ms of CPU; %lld failed\n",
                qPrintable(kind), qlonglong(photos.size()), ms / double(photos.size()), longest / 1e6, over16, ticks,
                longestCpu / 1e6, qlonglong(c->failures().size()));
    for (const QString &f : c->failures())
        std::fprintf(stderr, "%s\n", qPrintable(f));
    ControllerRegistry::instance().clear();
    return c->failures().isEmpty() ? 0 : 1;
}

void BM_job(benchmark::State &state, QString kind, QString mark, QString photo)
{
    const QString out = QDir::temp().filePath(QStringLiteral("qyc-bench-watermark.jpg"));
    // One run: the pattern is drawn for the first round and reused after.
    WatermarkJob job = jobFor(kind, mark, photo);
    job.patterns = std::make_shared<WatermarkPatterns>();
    const SourcePhoto source = sourceOf(photo);
    for (auto _ : state) {
        const WatermarkOutcome o = watermarkInto(job, source, outputAt(out));
        if (!o.ok())
            state.SkipWithError(qPrintable(o.error));
    }
    QFile::remove(out);
}

void BM_render(benchmark::State &state, QString kind, QString mark, QString photo)
{
    for (auto _ : state) {
        const WatermarkResult r = renderWatermark(jobFor(kind, mark, photo));
        if (!r.ok())
            state.SkipWithError(qPrintable(r.error));
        benchmark::DoNotOptimize(r.image.data.constData());
    }
}

void BM_decode(benchmark::State &state, QString photo)
{
    QFile f(photo);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const auto header = JpegCodec::readHeader(bytes);
    QByteArray pixels(qsizetype(header->size.width()) * header->size.height() * 4, Qt::Uninitialized);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            JpegCodec::decodeRgbaInto(bytes, reinterpret_cast<uchar *>(pixels.data()), header->size.width() * 4));
}

void BM_encode(benchmark::State &state, QString photo)
{
    const WatermarkResult r = renderWatermark(jobFor(QStringLiteral("text"), QString(), photo));
    for (auto _ : state)
        benchmark::DoNotOptimize(getJpgData(r.image));
}

// The same encoding on one thread, for comparison.
void BM_encodeOneThread(benchmark::State &state, QString photo)
{
    const WatermarkResult r = renderWatermark(jobFor(QStringLiteral("text"), QString(), photo));
    const QImage view(reinterpret_cast<const uchar *>(r.image.data.constData()), r.image.width, r.image.height,
                      r.image.width * 4, QImage::Format_RGBA8888_Premultiplied);
    for (auto _ : state)
        benchmark::DoNotOptimize(JpegCodec::encode(view, 100, JpegCodec::Chroma::Full444));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QLatin1String("--make-mark"))
        return makeMark(args.at(2));
    if (args.size() == 4 && args.at(1) == QLatin1String("--floor"))
        return floorMode(args.at(2), args.at(3));
    if (args.size() == 6 && args.at(1) == QLatin1String("--one"))
        return oneMode(args.at(2), args.at(3), args.at(4), args.at(5));
    if (args.size() == 6 && args.at(1) == QLatin1String("--stages"))
        return stagesMode(args.at(2), args.at(3), args.at(4), args.at(5));
    if (args.size() >= 6 && args.at(1) == QLatin1String("--turns"))
        return turnsMode(args.at(2).toInt(), args.at(3), args.at(4), args.mid(5));
    if (args.size() >= 6 && args.at(1) == QLatin1String("--tool"))
        return toolMode(args.at(2), args.at(3), args.at(4), args.mid(5));

    const QDir dir(qEnvironmentVariable("QYC_BENCH_PHOTOS", QStringLiteral("build/bench/watermark-photos")));
    const QStringList names = dir.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        std::fprintf(stderr, "no photos: run bench/bench_watermark.sh or set QYC_BENCH_PHOTOS\n");
        return 1;
    }
    const QString photo = dir.filePath(names.first());
    const QString mark = QDir::temp().filePath(QStringLiteral("qyc-bench-mark.png"));
    makeMark(mark);
    benchmark::RegisterBenchmark("decode (turbojpeg, RGBA)", BM_decode, photo)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("render tiled text 45°", BM_render, QStringLiteral("text"), mark, photo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("render single image", BM_render, QStringLiteral("image"), mark, photo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("encode q100 4:4:4, one thread", BM_encodeOneThread, photo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("encode q100 4:4:4, in strips", BM_encode, photo)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("whole photo, tiled text", BM_job, QStringLiteral("text"), mark, photo)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("whole photo, single image", BM_job, QStringLiteral("image"), mark, photo)
        ->Unit(benchmark::kMillisecond);
    // Photos stored turned (EXIF 3, 6, 8), beside the landscape rows.
    for (const QString &turned : qEnvironmentVariable("QYC_BENCH_TURNED").split(u':', Qt::SkipEmptyParts)) {
        const QString label = labelOf(turned);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("render single image, ") + label), BM_render,
                                     QStringLiteral("image"), mark, turned)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("whole photo, single image, ") + label), BM_job,
                                     QStringLiteral("image"), mark, turned)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
