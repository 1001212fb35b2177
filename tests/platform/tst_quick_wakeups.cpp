// The UI thread asks the kernel for short slices; the threads it starts
// afterwards (Qt's pools, the picture workers) must not inherit them, and the
// thread keeps the nice value it had.
#include "platform/quick_wakeups.h"

#include <QTest>

#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

int niceHere()
{
    return ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
}

} // namespace

class TestQuickWakeUps : public QObject
{
    Q_OBJECT

private slots:
    void startedThreadsKeepTheDefault()
    {
        unsigned long long plain = 0;
        std::thread([&] { plain = threadSliceNs(); }).join();
        unsigned long long asked = 0;
        unsigned long long started = 0;
        bool took = false;
        int niceBefore = 0;
        int niceAfter = 0;
        // On a thread of its own with a nice value of its own, as a UI thread
        // started under `nice` would have.
        std::thread ui([&] {
            ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 3);
            niceBefore = niceHere();
            took = askForQuickWakeUps();
            asked = threadSliceNs();
            niceAfter = niceHere();
            std::thread([&] { started = threadSliceNs(); }).join();
        });
        ui.join();
        QVERIFY(took);
        if (asked == plain)
            QSKIP("this kernel keeps one slice for every ordinary thread");
        QCOMPARE(asked, kQuickWakeUpSliceNs);
        QCOMPARE(niceBefore, 3);
        QCOMPARE(niceAfter, 3);
        QCOMPARE(started, plain);
    }
};

QTEST_GUILESS_MAIN(TestQuickWakeUps)
#include "tst_quick_wakeups.moc"
