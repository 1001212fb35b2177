// The showcase at the sizes a popular photographer reaches.
//
// The visitor log at 2,000 visits over a year and more (about five a day),
// loaded 20 at a time as the photographer scrolls: one more page arriving
// costs the UI loop the page's grouping, the grid's relayout over its days
// and the repaint of the cards on screen. The grid is virtual and the
// grouping takes the new page only, so the cost should stay flat as the log
// grows. Pages come from memory: only the client's own work is timed.
//
// The business card saved as a picture: rendered at ratio 3 (1065 x 1620)
// and encoded as PNG; the PNG's size is reported. bench_showcase.sh times
// ImageMagick and libvips encoding the same pixels.
//
//   cmake --preset bench && cmake --build build/bench --target bench_showcase
//   TZ=Asia/Shanghai QT_QPA_PLATFORM=offscreen build/bench/bench/bench_showcase [--card-out=<file.rgba>]
//   build/bench/bench/bench_showcase --card-png IN.rgba OUT.png
//       the card's PNG encoding alone as a whole process, timed like the outside tools

#include "controller/photog/user_footprint_log.h"
#include "model/photog.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/photog/business_card.h"
#include "page/widget/photog/user_footprint_dialog.h"
#include "widget/theme.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFuture>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr qint64 kHourMs = 3600 * 1000;

UserFootprint sample(qint64 i)
{
    UserFootprint v;
    v.user.id = 500 + i % 40;
    v.user.nickname = QStringLiteral("访客%1").arg(i % 40);
    v.targetType = 1 + i % 7;
    if (v.targetType == 2 || v.targetType == 3)
        v.target = FootTarget{i, QStringLiteral("西湖婚纱·经典款 %1").arg(i)};
    v.source = 1 + i % 3;
    if (v.source == 3)
        v.sourceUser = User{600 + i % 9, QString(), QStringLiteral("分享人%1").arg(i % 9)};
    // About five a day, the newest first, back over a year and more.
    v.createTime = QDateTime(QDate(2025, 12, 20), QTime(21, 0)).toMSecsSinceEpoch() - i * 5 * kHourMs;
    return v;
}

class MemoryLog final : public UserFootprintLog
{
protected:
    QCoro::Task<QList<UserFootprint>> fetch(qint64 offset) const override
    {
        QList<UserFootprint> page;
        for (qint64 i = offset; i < offset + kPageSize; ++i)
            page.append(sample(i));
        co_return page;
    }
};

struct LoadedLog
{
    MemoryLog *log = new MemoryLog;
    UserFootprintDialog dialog{log};
    VirtualGrid *grid = dialog.grid();

    explicit LoadedLog(qint64 visits)
    {
        dialog.show();
        log->loadData();
        while (log->printList().size() < visits)
            log->loadMore();
        QCoreApplication::processEvents();
    }
    // One more page as it arrives when the end is reached: grouped, laid out, painted.
    void appendPage()
    {
        log->loadMore();
        grid->viewport()->repaint();
    }
};

// The UI loop's time for one more page with `range(0)` visits loaded.
void BM_VisitorLogAppendPage(benchmark::State &state)
{
    // Only the append is timed; the log is built anew for each.
    for (auto _ : state) {
        LoadedLog loaded(state.range(0));
        loaded.grid->verticalScrollBar()->setValue(loaded.grid->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        loaded.appendPage();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
        benchmark::DoNotOptimize(loaded.log->groupList().size());
    }
    state.counters["days"] = double(UserFootprintLog::group([&] {
                                        QList<UserFootprint> all;
                                        for (qint64 i = 0; i < state.range(0); ++i)
                                            all.append(sample(i));
                                        return all;
                                    }())
                                        .size());
}
BENCHMARK(BM_VisitorLogAppendPage)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(1980)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// Regrouping every visit from scratch, for scale: what appending does not do.
void BM_VisitorLogRegroupAll(benchmark::State &state)
{
    QList<UserFootprint> all;
    for (qint64 i = 0; i < state.range(0); ++i)
        all.append(sample(i));
    for (auto _ : state)
        benchmark::DoNotOptimize(UserFootprintLog::group(all));
}
BENCHMARK(BM_VisitorLogRegroupAll)->Arg(2000)->Unit(benchmark::kMillisecond);

QImage &pattern()
{
    // A background with a photo's detail and noise (a flat one would flatter the PNG),
    // at the 2000 px width the card asks the picture host for.
    static QImage image = [] {
        QImage img(2000, 3042, QImage::Format_RGB32);
        QPainter p(&img);
        QLinearGradient g(0, 0, 2000, 3042);
        g.setColorAt(0, QColor(0xE0, 0x90, 0x80));
        g.setColorAt(1, QColor(0x20, 0x50, 0x40));
        p.fillRect(img.rect(), g);
        p.end();
        quint32 seed = 12345;
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int n = int(seed >> 28) - 8;
                const QRgb c = line[x];
                line[x] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                               std::clamp(qBlue(c) + n, 0, 255));
            }
        }
        return img;
    }();
    return image;
}

Photog cardPhotog()
{
    Photog p;
    p.id = 10086;
    p.nickname = QStringLiteral("小青摄影");
    p.intro = QStringLiteral("专注人像与婚礼摄影，用光影记录每一个温柔瞬间。");
    p.city = QStringLiteral("杭州市");
    p.contactNum = QStringLiteral("13800138000");
    return p;
}

// The card at ratio 3: painting it, then the PNG.
void BM_CardRender(benchmark::State &state)
{
    BusinessCard card;
    card.setPhotog(cardPhotog(), 1.3);
    card.setMiniCode(pattern().scaled(210, 210));
    card.setBackgroundImage(pattern());
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureSaver::render(&card, 3.0));
}
BENCHMARK(BM_CardRender)->Unit(benchmark::kMillisecond);

void BM_CardPng(benchmark::State &state)
{
    BusinessCard card;
    card.setPhotog(cardPhotog(), 1.3);
    card.setMiniCode(pattern().scaled(210, 210));
    card.setBackgroundImage(pattern());
    const QImage picture = PictureSaver::render(&card, 3.0);
    qint64 bytes = 0;
    for (auto _ : state) {
        bytes = PictureSaver::encodePng(picture).size();
    }
    state.counters["png_KiB"] = double(bytes) / 1024;
    state.counters["width"] = picture.width();
    state.counters["height"] = picture.height();
}
BENCHMARK(BM_CardPng)->Unit(benchmark::kMillisecond);

} // namespace

// Encodes the card's raw pixels (RGBA, 1065 x 1620) as the saver does.
int cardPng(const char *in, const char *out)
{
    QFile raw(QString::fromLocal8Bit(in));
    if (!raw.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray pixels = raw.readAll();
    constexpr int kWidth = 1065;
    constexpr int kHeight = 1620;
    if (pixels.size() != qsizetype(kWidth) * kHeight * 4)
        return 1;
    const QImage picture(reinterpret_cast<const uchar *>(pixels.constData()), kWidth, kHeight, kWidth * 4,
                         QImage::Format_RGBA8888);
    QFile png(QString::fromLocal8Bit(out));
    const QByteArray bytes = PictureSaver::encodePng(picture);
    return !bytes.isEmpty() && png.open(QIODevice::WriteOnly) && png.write(bytes) == bytes.size() ? 0 : 1;
}

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--card-png") == 0)
        return cardPng(argv[2], argv[3]);
    QApplication app(argc, argv);
    Theme::apply(app);
    // --card-out=<file>: the card's raw pixels (RGBA, 1065 x 1620) for the outside tools.
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1String("--card-out=")))
            continue;
        BusinessCard card;
        card.setPhotog(cardPhotog(), 1.3);
        card.setMiniCode(pattern().scaled(210, 210));
        card.setBackgroundImage(pattern());
        const QImage rgba = PictureSaver::render(&card, 3.0).convertToFormat(QImage::Format_RGBA8888);
        QFile out(arg.mid(11));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        for (int y = 0; y < rgba.height(); ++y)
            out.write(reinterpret_cast<const char *>(rgba.constScanLine(y)), rgba.width() * 4);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
