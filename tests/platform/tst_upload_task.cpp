#include "fake_clock.h"
#include "fake_cloud_store.h"
#include "hostile_folders.h"
#include "platform/app_settings.h"
#include "platform/cloud_uploader.h"
#include "test_env.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

using Status = UploadTask::Status;

namespace {

// Every status a task reports, in order.
struct StatusLog
{
    QList<Status> seen;
    void attach(UploadTask *task)
    {
        QObject::connect(task, &UploadTask::statusChanged, task, [this](Status s) { seen.append(s); });
    }
};

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void pointUploadsAt(const QString &url)
{
    AppSettings s = AppSettings::instance();
    s.uploadUrl = QUrl(url);
    AppSettings::setInstance(s);
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A store that reads what comes and never answers; it tells of the first bytes.
class ReadingStore : public QTcpServer
{
public:
    ReadingStore()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    if (firstBytes)
                        std::exchange(firstBytes, nullptr)();
                });
            }
        });
    }
    bool start()
    {
        if (!listen(QHostAddress::LocalHost))
            return false;
        pointUploadsAt(QStringLiteral("http://127.0.0.1:%1/upload").arg(serverPort()));
        return true;
    }
    std::function<void()> firstBytes;
};

// For a test that would otherwise hang where an open() waits on a FIFO for
// a writer: should the test still run after a long while, the FIFO gets
// writers that go at once until it ends, so each such open returns (and
// reads nothing).
class FifoWatchdog
{
public:
    explicit FifoWatchdog(QByteArray path)
        : m_thread([this, path = std::move(path)] {
            std::unique_lock lock(m_mutex);
            const auto over = [this] { return m_over; };
            if (m_done.wait_for(lock, std::chrono::seconds(20), over))
                return;
            do {
                const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
            } while (!m_done.wait_for(lock, std::chrono::milliseconds(20), over));
        })
    {}
    ~FifoWatchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_over = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    FifoWatchdog(const FifoWatchdog &) = delete;
    FifoWatchdog &operator=(const FifoWatchdog &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::thread m_thread;
};

} // namespace

class TestUploadTask : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeCloudStore> store;

    bool waitFinished(const UploadTaskPtr &task)
    {
        return spinUntil([&] { return task->isFinished(); });
    }

private slots:
    void init()
    {
        env = std::make_unique<TestEnv>();
        clock = std::make_unique<FakeClock>();
        clock->install();
        store = std::make_unique<FakeCloudStore>();
        QVERIFY(store->start());
        store->install();
    }
    void cleanup()
    {
        QVERIFY(endExchanges());
        store.reset();
        clock.reset();
        env.reset();
    }

    void uploadsBytes()
    {
        const QByteArray bytes("\xff\xd8 picture bytes \x00\x01\xff\xd9", 22);
        const UploadTaskPtr task =
            UploadTask::fromBytes(bytes, QStringLiteral("photo/draft/abc-2x1-.jpg"), QStringLiteral("tok-1"));
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(waitFinished(task));

        QCOMPARE(log.seen, (QList<Status>{Status::Started, Status::RequestSent, Status::Success}));
        QVERIFY(task->result().ok());
        QCOMPARE(task->result().key, QStringLiteral("photo/draft/abc-2x1-.jpg"));
        QCOMPARE(store->uploadCount(), 1);
        const FakeCloudStore::Upload &up = store->uploads().first();
        QCOMPARE(up.token, QStringLiteral("tok-1"));
        QCOMPARE(up.key, QStringLiteral("photo/draft/abc-2x1-.jpg"));
        QCOMPARE(up.bytes, bytes);
        QCOMPARE(up.fileName, QByteArray("abc-2x1-.jpg"));
    }

    void streamsAFileAndAwaits()
    {
        QByteArray bytes(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 31 % 251);
        const QString path = env->path(QStringLiteral("photo.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();

        const CloudUploadResult r =
            await(CloudUploader::uploadFile(path, QStringLiteral("image/avatar/1.jpg"), QStringLiteral("tok")));
        QVERIFY(r.ok());
        QCOMPARE(r.key, QStringLiteral("image/avatar/1.jpg"));
        QCOMPARE(store->object(QStringLiteral("image/avatar/1.jpg")), bytes);
    }

    void httpErrorKeepsStatusAndBody()
    {
        const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("error"), QStringLiteral("expired token")}})
                                    .toJson(QJsonDocument::Compact);
        store->failWith(401, body);
        const UploadTaskPtr task = UploadTask::fromBytes("abc", QStringLiteral("k"), QStringLiteral("old-token"));
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(waitFinished(task));

        QCOMPARE(log.seen.last(), Status::Error);
        QVERIFY(!log.seen.contains(Status::Retrying)); // the store answered: never sent again
        const CloudUploadResult &r = task->result();
        QCOMPARE(r.outcome, CloudUploadResult::Outcome::Error);
        QCOMPARE(r.httpStatus, std::optional<int>(401));
        QCOMPARE(r.body, body);
        QVERIFY2(r.message.contains(QLatin1String("401")) && r.message.contains(QLatin1String("expired token")),
                 qPrintable(r.message));
        QCOMPARE(store->uploadCount(), 1);
    }

    void cancelInFlight()
    {
        store->setMode(FakeCloudStore::Mode::Hold);
        const UploadTaskPtr task =
            UploadTask::fromBytes(QByteArray(200'000, 'p'), QStringLiteral("k"), QStringLiteral("t"));
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(store->waitForUploads(1));
        task->cancel();
        QCOMPARE(task->status(), Status::Cancelled);
        QCOMPARE(task->result().outcome, CloudUploadResult::Outcome::Cancelled);

        // The connection goes with the cancel, so the store's late answer reaches nobody.
        QVERIFY(spinUntil([&] { return !store->heldConnected(); }));
        QVERIFY(store->releaseOne());
        QCOMPARE(log.seen.last(), Status::Cancelled);
        QCOMPARE(log.seen.count(Status::Cancelled), 1);
        task->cancel(); // twice is harmless
        QCOMPARE(log.seen.count(Status::Cancelled), 1);
    }

    void cancelBeforeStart()
    {
        const UploadTaskPtr task = UploadTask::fromBytes("x", QStringLiteral("k"), QStringLiteral("t"));
        StatusLog log;
        log.attach(task.get());
        task->cancel();
        task->start();
        QCOMPARE(task->status(), Status::Cancelled);
        QCOMPARE(log.seen, QList<Status>{Status::Cancelled}); // never started, so nothing went out
    }

    void refusedConnectionIsSentOnceMore()
    {
        const quint16 port = closedPort();
        pointUploadsAt(QStringLiteral("http://127.0.0.1:%1/upload").arg(port));
        const UploadTaskPtr task = UploadTask::fromBytes("abc", QStringLiteral("k"), QStringLiteral("t"));
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(waitFinished(task));
        QCOMPARE(log.seen, (QList<Status>{Status::Started, Status::Retrying, Status::Error}));
        QCOMPARE(task->result().httpStatus, std::nullopt);
        QVERIFY(!task->result().message.isEmpty());
    }

    void resendReachesAStoreThatCameUp()
    {
        const quint16 port = closedPort();
        pointUploadsAt(QStringLiteral("http://127.0.0.1:%1/upload").arg(port));
        FakeCloudStore late;
        const UploadTaskPtr task = UploadTask::fromBytes("abc", QStringLiteral("k"), QStringLiteral("t"));
        connect(task.get(), &UploadTask::statusChanged, this, [&](Status s) {
            if (s == Status::Retrying)
                QVERIFY(late.start(port));
        });
        task->start();
        QVERIFY(waitFinished(task));
        QVERIFY(task->result().ok());
        QCOMPARE(late.uploadCount(), 1);
        QCOMPARE(late.object(QStringLiteral("k")), QByteArray("abc"));
    }

    // A store that takes the request and goes quiet: after a minute without
    // movement the upload fails, and a request that went out is not sent again.
    void silenceTimesOutWithoutResend()
    {
        store->setMode(FakeCloudStore::Mode::Silent);
        const UploadTaskPtr task = UploadTask::fromBytes("abc", QStringLiteral("k"), QStringLiteral("t"));
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(store->waitForUploads(1));
        QVERIFY(spinUntil([&] { return task->status() == Status::RequestSent; }));

        clock->advance(CloudUploader::kInactivityTimeout - std::chrono::seconds(1));
        QVERIFY(!task->isFinished());
        clock->advance(std::chrono::seconds(2));
        QVERIFY(waitFinished(task));
        QCOMPARE(task->result().outcome, CloudUploadResult::Outcome::Error);
        QCOMPARE(task->result().message, QStringLiteral("上传超时"));
        QVERIFY(!log.seen.contains(Status::Retrying)); // a resend would have passed through here
        QCOMPARE(store->uploadCount(), 1);
    }

    // The store took the photo and the connection dropped before its answer:
    // the upload fails, and the store sees it once (Qt's HTTP layer would
    // post it again by itself), bytes or a file alike.
    void aDropAfterTheStoreTookItIsNotSentAgain_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("bytes") << false;
        QTest::newRow("file") << true;
    }
    void aDropAfterTheStoreTookItIsNotSentAgain()
    {
        QFETCH(bool, fromFile);
        const QByteArray bytes(300'000, 'q');
        const QString path = env->path(QStringLiteral("drop.jpg"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        store->setMode(FakeCloudStore::Mode::StoreThenHangUp);
        const QString key = QStringLiteral("photo/draft/d-1x1-.jpg");
        const UploadTaskPtr task = fromFile ? UploadTask::fromFile(path, key, QStringLiteral("t"))
                                            : UploadTask::fromBytes(bytes, key, QStringLiteral("t"));
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(waitFinished(task));
        QCOMPARE(task->result().outcome, CloudUploadResult::Outcome::Error);
        QVERIFY(!log.seen.contains(Status::Retrying));
        QCOMPARE(store->object(key), bytes);

        // A later upload on a fresh connection: by then a second post of the first would have come.
        store->setMode(FakeCloudStore::Mode::Store);
        const UploadTaskPtr next = UploadTask::fromBytes("n", QStringLiteral("k2"), QStringLiteral("t"));
        next->start();
        QVERIFY(waitFinished(next));
        QVERIFY(next->result().ok());
        QCOMPARE(store->uploadCount(), 2);
        QCOMPARE(store->uploads().first().key, key);
        QCOMPARE(store->uploads().last().key, QStringLiteral("k2"));
    }

    void failsAtOnceWithoutAnAddress()
    {
        pointUploadsAt(QString());
        const UploadTaskPtr task = UploadTask::fromBytes("abc", QStringLiteral("k"), QStringLiteral("t"));
        task->start();
        QVERIFY(task->isFinished());
        QCOMPARE(task->result().message, QStringLiteral("上传地址尚未配置（uploadUrl）"));
    }

    void failsAtOnceWithoutToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("path"); // a file to upload, or the bytes when empty
        QTest::addColumn<QString>("message");
        QTest::newRow("empty token") << ""
                                     << ""
                                     << "上传凭证为空";
        QTest::newRow("empty token, a file") << ""
                                             << "no-such-file.jpg"
                                             << "上传凭证为空";
    }
    void failsAtOnceWithoutToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, path);
        QFETCH(QString, message);
        const UploadTaskPtr task = path.isEmpty() ? UploadTask::fromBytes("abc", QStringLiteral("k"), token)
                                                  : UploadTask::fromFile(env->path(path), QStringLiteral("k"), token);
        StatusLog log;
        log.attach(task.get());
        task->start();
        QVERIFY(task->isFinished()); // no wait
        QCOMPARE(task->status(), Status::Error);
        QCOMPARE(task->result().message, message);
        // Ended before the first return to the event loop: nothing went out.
        QVERIFY(!log.seen.contains(Status::RequestSent));
        QCOMPARE(store->uploadCount(), 0);
    }

    // The photo chosen is no longer one when its upload starts: gone, a
    // folder, or a FIFO in its place (whose open would wait for a writer
    // for ever). The upload fails with the file's reason and holds neither
    // the loop nor a worker: more of them than there are workers, and a
    // photo after them still goes up.
    void aPhotoThatIsNoLongerAFileFailsWithoutWaiting_data()
    {
        QTest::addColumn<QString>("becomes");
        QTest::newRow("gone") << "gone";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("a FIFO") << "fifo";
    }
    void aPhotoThatIsNoLongerAFileFailsWithoutWaiting()
    {
        QFETCH(QString, becomes);
        const QString path = env->path(QStringLiteral("chosen.jpg"));
        writeBytes(path, "photo bytes");
        QList<UploadTaskPtr> tasks;
        for (int i = 0; i < 8; ++i)
            tasks << UploadTask::fromFile(path, QStringLiteral("k%1").arg(i), QStringLiteral("t"));
        QVERIFY(QFile::remove(path));
        if (becomes == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(path));
        if (becomes == QLatin1String("fifo"))
            QVERIFY(HostileFolders::fifo(env->configDir(), "chosen.jpg"));
        const FifoWatchdog watchdog(QFile::encodeName(path));

        for (const UploadTaskPtr &task : tasks)
            task->start();
        const QString good = env->path(QStringLiteral("good.jpg"));
        writeBytes(good, "good photo");
        const UploadTaskPtr after = UploadTask::fromFile(good, QStringLiteral("good"), QStringLiteral("t"));
        after->start();
        QVERIFY(waitFinished(after));
        QVERIFY(after->result().ok());
        for (const UploadTaskPtr &task : tasks) {
            QVERIFY(waitFinished(task));
            QCOMPARE(task->result().outcome, CloudUploadResult::Outcome::Error);
            QCOMPARE(task->result().message, QStringLiteral("无法读取文件"));
        }
        QCOMPARE(store->uploadCount(), 1);
        QCOMPARE(store->object(QStringLiteral("good")), QByteArray("good photo"));
    }

    // The one resend after a refused connection sends the file opened at the
    // start, even when another file has taken its name meanwhile.
    void theResendSendsTheFileOpenedAtTheStart()
    {
        const quint16 port = closedPort();
        pointUploadsAt(QStringLiteral("http://127.0.0.1:%1/upload").arg(port));
        const QString path = env->path(QStringLiteral("chosen.jpg"));
        const QByteArray chosen(400'000, 'c');
        writeBytes(path, chosen);
        const QString other = env->path(QStringLiteral("other.jpg"));
        writeBytes(other, "another photo");
        FakeCloudStore late;
        const UploadTaskPtr task = UploadTask::fromFile(path, QStringLiteral("k"), QStringLiteral("t"));
        connect(task.get(), &UploadTask::statusChanged, this, [&](Status s) {
            if (s != Status::Retrying)
                return;
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
            QVERIFY(late.start(port));
        });
        task->start();
        QVERIFY(waitFinished(task));
        QVERIFY(task->result().ok());
        QCOMPARE(late.uploadCount(), 1);
        QCOMPARE(late.object(QStringLiteral("k")), chosen);
    }

    // The file is cut short while it is sent: the upload fails at once as
    // unreadable rather than waiting for the store to give up on it.
    void aFileCutShortWhileSentFailsAtOnce()
    {
        ReadingStore reading;
        QVERIFY(reading.start());
        const QString path = env->path(QStringLiteral("cut.jpg"));
        writeBytes(path, QByteArray(16 * 1024 * 1024, 'x'));
        reading.firstBytes = [path] { QFile::resize(path, 1000); };
        const UploadTaskPtr task = UploadTask::fromFile(path, QStringLiteral("k"), QStringLiteral("t"));
        task->start();
        QVERIFY(waitFinished(task));
        QCOMPARE(task->result().message, QStringLiteral("无法读取文件"));
    }
};

QTEST_GUILESS_MAIN(TestUploadTask)
#include "tst_upload_task.moc"
