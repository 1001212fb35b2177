#include "platform/hand_over.h"
#include "wait_asleep.h"

#include <QCoreApplication>
#include <QPromise>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QtConcurrent>

#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

// A job's result reaches its receiver once, whenever the job ends: also
// when it ends between being started and being handed over, and when its
// worker is stopped between reporting its end and going on to run what was
// attached to it. There a continuation attached with QFuture::then() runs at
// once on the attaching thread and is kept as well, and the worker runs the
// kept copy a second time, through a promise moved from (a crash in
// QFutureInterfaceBase::reportStarted).
namespace {

// Each thread starts this many tiny jobs, a few dozen at a time, on a pool,
// and settles each as it arrives. Most are QtConcurrent's, ending before,
// while or after they are handed over; every eighth stops its worker between
// its end and the rest until the hand-over has returned. The sanitizers'
// allocator makes each many times dearer: fewer there, the same shapes.
constexpr int kThreads = 4;
#if defined(__SANITIZE_ADDRESS__)
constexpr int kJobsEach = 10'000;
#else
constexpr int kJobsEach = 50'000;
#endif
constexpr int kInFlight = 32;

// A job on `pool` giving `n` whose worker reports the end, then
// goes on (to what was attached to it) only once `handedOver` is released.
// Returns once the job has ended.
QFuture<int> endedAndHeld(QThreadPool &pool, int n, const std::shared_ptr<QSemaphore> &handedOver)
{
    auto job = std::make_shared<QFutureInterface<int>>();
    job->reportStarted();
    auto ended = std::make_shared<QSemaphore>();
    pool.start([job, n, ended, handedOver] {
        job->reportResult(n);
        job->QFutureInterfaceBase::reportFinished(); // ended, and nothing run yet
        ended->release();
        handedOver->acquire();
        job->reportFinished(); // goes on: runs what was attached
    });
    ended->acquire();
    return job->future();
}

} // namespace

class TestHandOver : public QObject
{
    Q_OBJECT
private slots:
    void eachResultArrivesOnceOnItsReceiversThread()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(kThreads);
        std::atomic<int> wrong = 0;
        std::atomic<int> arrivedInAll = 0;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&pool, &wrong, &arrivedInAll] {
                QObject receiver;
                QThread *const here = QThread::currentThread();
                int started = 0;
                int arrived = 0;
                while (arrived < kJobsEach) {
                    while (started < kJobsEach && started - arrived < kInFlight) {
                        const int n = started++;
                        auto handedOver = std::make_shared<QSemaphore>();
                        QFuture<int> job = n % 8 != 0 ? QtConcurrent::run(&pool, [n] { return n; })
                                                      : endedAndHeld(pool, n, handedOver);
                        handOver(std::move(job), &receiver, [n, here, &arrived, &wrong](int result) {
                            if (result != n || QThread::currentThread() != here)
                                ++wrong;
                            ++arrived;
                        });
                        handedOver->release();
                    }
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
                // Nothing arrives twice, however long it is given.
                pool.waitForDone();
                QCoreApplication::sendPostedEvents();
                QCoreApplication::processEvents();
                arrivedInAll += arrived;
            }));
            threads.back()->start();
        }
        for (const auto &thread : threads)
            QVERIFY(thread->wait());
        QCOMPARE(wrong.load(), 0);
        QCOMPARE(arrivedInAll.load(), kThreads * kJobsEach);
    }

    // A receiver gone before its job ended is given nothing; a job that ends
    // without a result gives a default one.
    void aReceiverGoneIsGivenNothing()
    {
        QThreadPool pool;
        QSemaphore go;
        int given = 0;
        {
            QObject receiver;
            handOver(QtConcurrent::run(&pool,
                                       [&go] {
                                           go.acquire();
                                           return 7;
                                       }),
                     &receiver, [&given](int) { ++given; });
        }
        go.release();
        pool.waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(given, 0);

        QObject receiver;
        std::optional<QString> got;
        QFuture<QString> never;
        {
            QPromise<QString> dropped;
            never = dropped.future();
            dropped.start();
        } // a promise gone without a result cancels its future
        handOver(never, &receiver, [&got](const QString &text) { got = text; });
        QVERIFY(waitAsleep([&got] { return got.has_value(); }, kWaitLimitMs));
        QCOMPARE(*got, QString());
    }

    // Jobs queued from several threads run one at a time, each thread's in
    // its order; a job hands its result on by queuing the next, and what was
    // queued has run once drained() has ended.
    void serialJobsRunOneAtATimeInOrder()
    {
        QThreadPool pool;
        pool.setMaxThreadCount(kThreads);
        SerialJobs reading(&pool);
        SerialJobs writing(&pool);
        std::atomic<int> inside = 0;
        std::atomic<int> overlapped = 0;
        std::vector<int> lastOf(kThreads, -1); // the jobs' own, one at a time
        int outOfOrder = 0;
        int written = 0;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back(QThread::create([&, t] {
                for (int n = 0; n < kJobsEach; ++n) {
                    reading.queue([&, t, n] {
                        if (inside.fetch_add(1) != 0)
                            ++overlapped;
                        if (lastOf[size_t(t)] != n - 1)
                            ++outOfOrder;
                        lastOf[size_t(t)] = n;
                        if (n % 100 == 0)
                            writing.queue([&written] { ++written; });
                        inside.fetch_sub(1);
                    });
                }
            }));
            threads.back()->start();
        }
        for (const auto &thread : threads)
            QVERIFY(thread->wait());
        QFuture<bool> read = reading.drained();
        QVERIFY(read.result());
        QFuture<bool> wrote = writing.drained();
        QVERIFY(wrote.result());
        QCOMPARE(overlapped.load(), 0);
        QCOMPARE(outOfOrder, 0);
        QCOMPARE(written, kThreads * kJobsEach / 100);
        for (int last : lastOf)
            QCOMPARE(last, kJobsEach - 1);
    }

    // A job that throws ends nothing but its own run: on SerialJobs the jobs
    // queued behind it are dropped and the drain that follows says false,
    // the next drain starts afresh; through handOver the receiver is given
    // what a job without a result gives.
    void aJobThatThrowsIsAFailureForItsReceiver()
    {
        QThreadPool pool;
        SerialJobs jobs(&pool);
        std::vector<int> ran; // the jobs' own, one at a time
        jobs.queue([&ran] { ran.push_back(1); });
        jobs.queue([] { throw std::runtime_error("disk gone"); });
        jobs.queue([&ran] { ran.push_back(2); });
        QFuture<bool> failed = jobs.drained();
        jobs.queue([&ran] { ran.push_back(3); });
        jobs.queue([] { throw 7; }); // not an exception class
        QFuture<bool> failedAgain = jobs.drained();
        jobs.queue([&ran] { ran.push_back(4); });
        QFuture<bool> clean = jobs.drained();
        QCOMPARE(failed.result(), false);
        QCOMPARE(failedAgain.result(), false);
        QCOMPARE(clean.result(), true);
        QCOMPARE(ran, (std::vector<int>{1, 3, 4}));

        QObject receiver;
        std::optional<int> got;
        bool voidGot = false;
        handOver(QtConcurrent::run(&pool, []() -> int { throw std::runtime_error("no"); }), &receiver,
                 [&got](int n) { got = n; });
        handOver(QtConcurrent::run(&pool, [] { throw std::bad_alloc(); }), &receiver, [&voidGot] { voidGot = true; });
        QVERIFY(waitAsleep([&] { return got.has_value() && voidGot; }, kWaitLimitMs));
        QCOMPARE(*got, 0);
    }
};

QTEST_GUILESS_MAIN(TestHandOver)
#include "tst_hand_over.moc"
