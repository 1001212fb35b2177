// The notification poll on real time against a service whose every reply
// takes 4 seconds, for about 22 seconds: the UI loop keeps turning, the
// requests in flight stay few, and nothing is asked once signed out. Prints
// the figures (loop turns, the longest gap between them, requests in flight)
// and fails when they are out of bounds. A load figure, run by hand:
//
//   cmake --preset bench && cmake --build --preset bench --target home_poll_load
//   build/bench/bench/home_poll_load             (QYC_STRICT_TIMING=1: gaps under 16 ms)

#include "controller/home_controller.h"
#include "platform/clock.h"
#include "sample_json.h"
#include "ui_home_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {
// Turns the event loop for `ms` of real time.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
} // namespace

class HomePollLoad : public QObject
{
    Q_OBJECT
private slots:
    void slowServiceKeepsTheLoopResponsive()
    {
        constexpr int kReplyDelayMs = 4000;
        constexpr int kPollingMs = 16000;
        HomeFixture f;
        Clock::setInstance(nullptr); // real time, not the fixture's clock
        QVERIFY(f.start());
        HomeController *home = f.home();

        // Every reply from now on is held 4 s; each poll brings one status change.
        QHash<QString, FakeService::Reply> replies{
            {QStringLiteral("/photog/info"), FakeService::ok(f.photog())},
            {QStringLiteral("/mp/info"), FakeService::ok(SampleJson::photogMp())},
            {QStringLiteral("/photog/home/info"), FakeService::ok(SampleJson::photogHome())},
            {QStringLiteral("/notification/list"), FakeService::ok(QJsonArray{SampleJson::noti()})},
            {QStringLiteral("/festivity/current"), FakeService::ok()},
            {QStringLiteral("/version/last"), FakeService::envelope(QStringLiteral("0000"), "ok")},
            {QStringLiteral("/qiniu/token"), FakeService::ok(QStringLiteral("t"))},
        };
        int arrived = 0;
        int answered = 0;
        int maxInFlight = 0;
        f.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (!replies.contains(r.path))
                return std::nullopt;
            ++arrived;
            maxInFlight = std::max(maxInFlight, arrived - answered);
            QTimer::singleShot(kReplyDelayMs, &f.service, [&f, &answered, path = r.path] {
                if (f.service.release(path))
                    ++answered;
            });
            return FakeService::held(replies.value(r.path));
        });

        // The loop's pulse: the longest gap between two turns of a 1 ms timer.
        QList<qint64> gaps;
        QList<QPair<qint64, qint64>> stalls; // (at, length) of turns over 16 ms
        QElapsedTimer since;
        since.start();
        QElapsedTimer pulse;
        QTimer beat;
        beat.setTimerType(Qt::PreciseTimer);
        beat.setInterval(1);
        QObject::connect(&beat, &QTimer::timeout, [&] {
            const qint64 gap = pulse.restart();
            gaps.append(gap);
            if (gap > 16)
                stalls.append({since.elapsed(), gap});
        });
        pulse.start();
        beat.start();
        runFor(kPollingMs);
        beat.stop();

        const int polls = f.service.count(QStringLiteral("/notification/list"));
        QVERIFY2(polls >= 3, qPrintable(QString::number(polls)));
        QVERIFY(spinUntil([&] { return !f.bars().isEmpty(); }, kReplyDelayMs + 1000));

        // Sign out with replies still held; they come in afterwards.
        home->logout();
        AppFixture::settle();
        const int afterSignOut = arrived;
        runFor(kReplyDelayMs + 1500);

        std::sort(gaps.begin(), gaps.end());
        const qint64 maxGap = gaps.isEmpty() ? 0 : gaps.last();
        const qint64 p99 = gaps.isEmpty() ? 0 : gaps.at(qsizetype(double(gaps.size() - 1) * 0.99));
        qInfo("polls %d, requests %d, most in flight %d, loop turns %lld, longest gap %lld ms, p99 gap %lld ms, "
              "requests after sign-out %d",
              polls, afterSignOut, maxInFlight, qlonglong(gaps.size()), qlonglong(maxGap), qlonglong(p99),
              arrived - afterSignOut);
        for (const auto &[at, length] : stalls)
            qInfo("turn of %lld ms at %lld ms", qlonglong(length), qlonglong(at));
        QCOMPARE(arrived, afterSignOut);
        QVERIFY2(maxInFlight <= 12, qPrintable(QString::number(maxInFlight)));
        // The figure to watch is 16 ms, held with QYC_STRICT_TIMING=1 on an
        // optimised build of a quiet machine; otherwise only a turn long enough
        // to be a blocking wait fails, so a loaded machine running the
        // sanitizers does not.
        const qint64 bound = qEnvironmentVariableIntValue("QYC_STRICT_TIMING") ? 16 : 1000;
        QVERIFY2(maxGap < bound, qPrintable(QString::number(maxGap)));
    }
};

int main(int argc, char *argv[])
{
    // The tests' surroundings: no screen and their time zone (the fixture
    // makes its own configuration folder).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "Asia/Shanghai");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    HomePollLoad load;
    return QTest::qExec(&load, argc, argv);
}

#include "home_poll_load.moc"
