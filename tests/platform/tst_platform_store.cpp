#include "fake_clock.h"
#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/start_problems.h"
#include "platform/token_protector.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Every fsync of a folder this process makes, with what the store's file held
// as it was made: the program's own calls come through here before the C
// library's.
struct FolderSyncs
{
    QString folder;       // the one watched
    QString file;         // its store's file
    QList<QByteArray> at; // the file's bytes at each sync of the folder
    QList<bool> onMain;   // whether each was made on the main thread
};
FolderSyncs *g_syncs = nullptr;

} // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    struct stat st = {};
    if (g_syncs && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) &&
        QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd))).canonicalFilePath() ==
            QFileInfo(g_syncs->folder).canonicalFilePath()) {
        QFile f(g_syncs->file);
        g_syncs->at.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        g_syncs->onMain.append(QThread::currentThread() == QCoreApplication::instance()->thread());
    }
    return real(fd);
}

namespace {

// A store opened in a fresh folder on the fake clock, and what its file holds.
struct ClockedStore
{
    FakeClock clock;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("store.json"));
    KvStore s;

    ClockedStore() { clock.install(); }

    // The value saved under `key`; undefined while there is no file.
    [[nodiscard]] QJsonValue onDisk(const QString &key) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object().value(key)
                                           : QJsonValue(QJsonValue::Undefined);
    }
};

} // namespace

class TestPlatformStore : public QObject
{
    Q_OBJECT
private slots:
    void storeSurvivesReopenAndIsPrivate()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cfg/store.json"));
        {
            KvStore s;
            QVERIFY(s.open(path));
            QVERIFY(s.setValue(QStringLiteral("a"), QStringLiteral("文本")));
            QVERIFY(s.setValue(QStringLiteral("b"), true));
            QVERIFY(s.setValue(QStringLiteral("gone"), 1));
            QVERIFY(s.remove(QStringLiteral("gone")));
            QCOMPARE(s.text(QStringLiteral("a")), QStringLiteral("文本")); // in memory at once
        }
        KvStore again;
        QVERIFY(again.open(path));
        QCOMPARE(again.text(QStringLiteral("a")), QStringLiteral("文本"));
        QCOMPARE(again.flag(QStringLiteral("b"), false), true);
        QVERIFY(!again.contains(QStringLiteral("gone")));
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(path) & QFileDevice::ReadOwner);
    }

    // Writes that follow each other reach the disk together, a moment later
    // on the program's clock; flush() saves at once.
    void writesAreCoalesced()
    {
        ClockedStore st;
        auto &[clock, dir, path, s] = st;
        QVERIFY(s.open(path));
        const auto onDisk = [&st](const QString &key) { return st.onDisk(key); };
        for (int step = 0; step <= 100; ++step) // a dragged slider
            QVERIFY(s.setValue(QStringLiteral("slider"), step));
        QCOMPARE(s.number(QStringLiteral("slider"), -1), 100.0);
        QVERIFY(!QFile::exists(path));
        clock.advance(KvStore::kSaveDelay - std::chrono::milliseconds(1));
        QVERIFY(!QFile::exists(path));
        clock.advance(std::chrono::milliseconds(1));
        QTRY_COMPARE(onDisk(QStringLiteral("slider")), QJsonValue(100));

        QVERIFY(s.setValue(QStringLiteral("slider"), 7));
        QVERIFY(s.flush());
        QCOMPARE(onDisk(QStringLiteral("slider")), QJsonValue(7));
        QCOMPARE(clock.activeTimers(), 0);
    }

    // Setting what the store already holds is no change: a start that sets
    // the same version keys again writes nothing, and nothing waits to be saved.
    void equalValueSavesNothing()
    {
        ClockedStore st;
        auto &[clock, dir, path, s] = st;
        QVERIFY(s.open(path));
        QVERIFY(s.setValue(QStringLiteral("version"), QStringLiteral("12")));
        QVERIFY(s.setValue(QStringLiteral("gone"), QJsonValue::Null));
        QVERIFY(s.flush());
        QVERIFY(QFile::remove(path)); // any later save would bring it back

        QVERIFY(s.setValue(QStringLiteral("version"), QStringLiteral("12")));
        QVERIFY(s.setValue(QStringLiteral("gone"), QJsonValue::Null));
        QCOMPARE(clock.activeTimers(), 0);
        clock.advance(KvStore::kSaveDelay);
        QVERIFY(s.flush());
        QVERIFY(!QFile::exists(path));

        // A value of another type is a change, though it reads alike.
        QVERIFY(s.setValue(QStringLiteral("version"), 12));
        QVERIFY(s.flush());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("version")), QJsonValue(12));
    }

    // While saves are held (the start, until its window shows) changes wait
    // in memory; flush() saves them, and letting go saves them a moment later.
    void heldSavesWaitForFlushOrRelease()
    {
        ClockedStore st;
        auto &[clock, dir, path, s] = st;
        QVERIFY(s.open(path));
        s.holdSaves(true);
        QVERIFY(s.setValue(QStringLiteral("version"), QStringLiteral("12")));
        clock.advance(KvStore::kSaveDelay * 4);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(s.text(QStringLiteral("version")), QStringLiteral("12"));
        QVERIFY(s.flush());
        QVERIFY(QFile::exists(path));

        QVERIFY(s.setValue(QStringLiteral("token"), QStringLiteral("t")));
        clock.advance(KvStore::kSaveDelay * 4);
        s.holdSaves(false);
        clock.advance(KvStore::kSaveDelay);
        QTRY_VERIFY(s.isIdle());
        KvStore again;
        QVERIFY(again.open(path));
        QCOMPARE(again.text(QStringLiteral("token")), QStringLiteral("t"));
    }

    // A folder where the store file belongs: nothing can be saved, and the
    // start says so, naming the file.
    void folderInPlaceOfTheStoreIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QVERIFY(QDir().mkpath(path));
        KvStore s;
        QVERIFY(!s.open(path));
        QVERIFY(!s.setValue(QStringLiteral("version"), QStringLiteral("1")));
        QVERIFY(!s.flush());
        QCOMPARE(s.text(QStringLiteral("version")), QStringLiteral("1")); // kept in memory
        const QStringList problems = StartProblems::collect(AppSettings::load(QString(), {}), s);
        QVERIFY(std::any_of(problems.begin(), problems.end(), [&](const QString &p) {
            return p.contains(path) && p.contains(QStringLiteral("文件夹"));
        }));
    }

    // Another writer on the same file (a second copy of the program, a
    // tool): a save applies only the keys this store changed, so what the
    // other saved meanwhile stays, and this store reads it afterwards.
    void aSaveKeepsWhatAnotherWriterSaved()
    {
        ClockedStore st;
        auto &[clock, dir, path, mine] = st;
        QVERIFY(mine.open(path));
        QVERIFY(mine.setValue(QStringLiteral("sliderPosition"), 3));
        QVERIFY(mine.setValue(QStringLiteral("planId"), 1));
        QVERIFY(mine.setValue(QStringLiteral("title"), QStringLiteral("旧")));
        QVERIFY(mine.flush());

        KvStore theirs;
        QVERIFY(theirs.open(path));
        const QJsonArray mark{QJsonObject{{"orderId", "o1"}, {"payTime", 1}, {"photogId", 2}}};
        QVERIFY(theirs.setValue(QStringLiteral("withdrawalsUnsettled"), mark));
        QVERIFY(theirs.setValue(QStringLiteral("title"), QStringLiteral("他们的")));
        QVERIFY(theirs.remove(QStringLiteral("planId")));
        QVERIFY(theirs.flush());

        // This store still holds the file from before; a preference saved now...
        QVERIFY(mine.setValue(QStringLiteral("sliderPosition"), 4));
        QVERIFY(mine.remove(QStringLiteral("desc")));
        QVERIFY(mine.setValue(QStringLiteral("isHomeDrawerOpen"), true));
        clock.advance(KvStore::kSaveDelay);
        QTRY_VERIFY(mine.isIdle());
        // ...keeps the other's mark, its change and its removal.
        QCOMPARE(st.onDisk(QStringLiteral("withdrawalsUnsettled")), QJsonValue(mark));
        QCOMPARE(st.onDisk(QStringLiteral("title")), QJsonValue(QStringLiteral("他们的")));
        QCOMPARE(st.onDisk(QStringLiteral("planId")), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(st.onDisk(QStringLiteral("sliderPosition")), QJsonValue(4));
        QCOMPARE(st.onDisk(QStringLiteral("isHomeDrawerOpen")), QJsonValue(true));
        QCOMPARE(mine.value(QStringLiteral("withdrawalsUnsettled")), QJsonValue(mark));
        QCOMPARE(mine.text(QStringLiteral("title")), QStringLiteral("他们的"));

        // A key this store removes goes, though the other set it.
        QVERIFY(mine.remove(QStringLiteral("withdrawalsUnsettled")));
        QVERIFY(mine.flush());
        QCOMPARE(st.onDisk(QStringLiteral("withdrawalsUnsettled")), QJsonValue(QJsonValue::Undefined));
        QCOMPARE(QFile::permissions(path) & 0x0077, QFileDevice::Permissions());
    }

    // The folder is synced once the new file is in place: a power cut just
    // after a save (a withdrawal's mark, before its request goes out) does
    // not bring back the file from before.
    void theFolderIsSyncedAfterTheFileIsInPlace()
    {
        ClockedStore st;
        FolderSyncs syncs{st.dir.path(), st.path, {}, {}};
        g_syncs = &syncs;
        QVERIFY(st.s.open(st.path));
        QVERIFY(st.s.setValue(QStringLiteral("withdrawalsUnsettled"), QJsonArray{QStringLiteral("o1")}));
        const bool saved = st.s.flush();
        g_syncs = nullptr;
        QVERIFY(saved);
        QVERIFY(!syncs.at.isEmpty());
        QCOMPARE(QJsonDocument::fromJson(syncs.at.constLast()).object().value(QStringLiteral("withdrawalsUnsettled")),
                 QJsonValue(QJsonArray{QStringLiteral("o1")}));
    }

    // A save takes a lock, reads the file, writes and syncs it and its folder:
    // on the store's worker, never on the window's thread, whether the clock
    // or a caller that awaits it asks for it.
    void savesRunOffTheWindowsThread()
    {
        ClockedStore st;
        FolderSyncs syncs{st.dir.path(), st.path, {}, {}};
        g_syncs = &syncs;
        QVERIFY(st.s.open(st.path));
        QVERIFY(st.s.setValue(QStringLiteral("slider"), 1));
        st.clock.advance(KvStore::kSaveDelay);
        QTRY_VERIFY(st.s.isIdle());
        QVERIFY(st.s.setValue(QStringLiteral("slider"), 2));
        QFuture<bool> saved = st.s.saveNow();
        QTRY_VERIFY(saved.isFinished());
        g_syncs = nullptr;
        QVERIFY(saved.result());
        QCOMPARE(syncs.onMain, (QList<bool>{false, false}));
        QCOMPARE(st.onDisk(QStringLiteral("slider")), QJsonValue(2));
    }

    // Two writers at once on one file, one changing the same key as the
    // other and one of its own each, while a third writes under the lock:
    // every key that one changed alone stays, and the shared one is that of
    // the writer that saved last.
    void twoWritersAtOnceKeepEachOthersKeys()
    {
        ClockedStore st;
        KvStore &a = st.s;
        KvStore b;
        QVERIFY(a.open(st.path));
        QVERIFY(b.open(st.path));
        const int lock = ::open(QFile::encodeName(KvStore::lockPath(st.path)).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        QVERIFY(a.setValue(QStringLiteral("shared"), QStringLiteral("a")));
        QVERIFY(a.setValue(QStringLiteral("onlyA"), 1));
        QVERIFY(b.setValue(QStringLiteral("shared"), QStringLiteral("b")));
        QVERIFY(b.setValue(QStringLiteral("onlyB"), 2));
        QFuture<bool> savedA = a.saveNow();
        QFuture<bool> savedB = b.saveNow();
        // Both wait for the lock; the third writer saves meanwhile.
        QFile third(st.path);
        QVERIFY(third.open(QIODevice::WriteOnly));
        third.write(R"({"third":3})");
        third.close();
        QVERIFY(!savedA.isFinished() && !savedB.isFinished());
        QCOMPARE(::flock(lock, LOCK_UN), 0);
        ::close(lock);
        QTRY_VERIFY(savedA.isFinished() && savedB.isFinished());
        QVERIFY(savedA.result() && savedB.result());
        QCOMPARE(st.onDisk(QStringLiteral("onlyA")), QJsonValue(1));
        QCOMPARE(st.onDisk(QStringLiteral("onlyB")), QJsonValue(2));
        QCOMPARE(st.onDisk(QStringLiteral("third")), QJsonValue(3));
        const QJsonValue shared = st.onDisk(QStringLiteral("shared"));
        QVERIFY(shared == QJsonValue(QStringLiteral("a")) || shared == QJsonValue(QStringLiteral("b")));
        // The last to save holds what the file holds.
        const bool aLast = shared == QJsonValue(QStringLiteral("a"));
        const KvStore &last = aLast ? a : b;
        QCOMPARE(last.value(QStringLiteral("third")), QJsonValue(3));
        QCOMPARE(last.value(aLast ? QStringLiteral("onlyB") : QStringLiteral("onlyA")), QJsonValue(aLast ? 2 : 1));
    }

    // A disk that does not let the save through (another writer holding the
    // lock, a stuck mount): flush gives up within its bound, so closing ends
    // the program in time, and says it could not save; the save goes on and
    // lands once it can.
    void aFlushGivesUpWithinItsBound()
    {
        ClockedStore st;
        QVERIFY(st.s.open(st.path));
        const int lock = ::open(QFile::encodeName(KvStore::lockPath(st.path)).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX), 0);
        QVERIFY(st.s.setValue(QStringLiteral("token"), QStringLiteral("t")));
        QElapsedTimer took;
        took.start();
        QVERIFY(!st.s.flush());
        QVERIFY(took.elapsed() < 2000);
        QVERIFY(!st.s.problem().isEmpty());
        ::flock(lock, LOCK_UN);
        ::close(lock);
        QTRY_VERIFY(st.s.isIdle());
        QCOMPARE(st.onDisk(QStringLiteral("token")), QJsonValue(QStringLiteral("t")));
        QVERIFY(st.s.problem().isEmpty());
    }

    void brokenStoreIsKeptAsideNotOverwritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("store.json"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{not json");
        f.close();
        KvStore s;
        QVERIFY(!s.open(path));
        QVERIFY(!s.contains(QStringLiteral("x")));
        QVERIFY(QFile::exists(path + QStringLiteral(".broken")));
        QVERIFY(s.setValue(QStringLiteral("x"), 1)); // usable again
    }

    void protectedTokenRoundTripsOnlyUnderItsKey()
    {
        QTemporaryDir dir;
        TokenProtector mine(dir.filePath(QStringLiteral("a/secret.key")));
        const auto blob = mine.protect("token-你好");
        QVERIFY(blob);
        QVERIFY(!blob->contains("token"));
        QCOMPARE(mine.unprotect(*blob).value_or(QByteArray()), QByteArray("token-你好"));
        QCOMPARE(QFile::permissions(mine.keyFile()) & 0x0077, QFileDevice::Permissions());

        // Another user's (or machine's) key cannot open it.
        TokenProtector theirs(dir.filePath(QStringLiteral("b/secret.key")));
        QVERIFY(theirs.protect("x"));
        QVERIFY(!theirs.unprotect(*blob));
        // Nor can an altered blob, or one cut short.
        QByteArray altered = *blob;
        altered[altered.size() - 1] = char(altered.at(altered.size() - 1) ^ 1);
        QVERIFY(!mine.unprotect(altered));
        QVERIFY(!mine.unprotect(blob->left(10)));
        // A fresh protector reads the same key file back.
        TokenProtector reread(mine.keyFile());
        QCOMPARE(reread.unprotect(*blob).value_or(QByteArray()), QByteArray("token-你好"));
    }

    void settingsFileEnvironmentAndOriginRule_data()
    {
        QTest::addColumn<QString>("fileValue");
        QTest::addColumn<QString>("envValue");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("rejected");
        QTest::newRow("file https") << "https://api.example.com/"
                                    << ""
                                    << "https://api.example.com" << false;
        QTest::newRow("env wins") << "https://a.example.com"
                                  << "https://b.example.com"
                                  << "https://b.example.com" << false;
        QTest::newRow("http refused") << "http://api.example.com"
                                      << ""
                                      << "" << true;
        QTest::newRow("http loopback") << ""
                                       << "http://127.0.0.1:8765"
                                       << "http://127.0.0.1:8765" << false;
        QTest::newRow("http localhost") << ""
                                        << "http://localhost:1"
                                        << "http://localhost:1" << false;
        QTest::newRow("ftp refused") << "ftp://127.0.0.1"
                                     << ""
                                     << "" << true;
    }
    void settingsFileEnvironmentAndOriginRule()
    {
        QFETCH(QString, fileValue);
        QFETCH(QString, envValue);
        QFETCH(QString, expected);
        QFETCH(bool, rejected);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("settings.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QJsonObject content{{QStringLiteral("apiBaseUrl"), fileValue},
                                  {QStringLiteral("cdnBaseUrl"), QStringLiteral("https://cdn.example.com")}};
        f.write(QJsonDocument(content).toJson());
        f.close();
        QProcessEnvironment env;
        if (!envValue.isEmpty())
            env.insert(QStringLiteral("QYC_API_BASE_URL"), envValue);
        const AppSettings s = AppSettings::load(file, env);
        QCOMPARE(s.apiBaseUrl.toString(), expected);
        // A refused origin is told, naming the setting and the rule.
        const QString told = s.errors.join(u'\n');
        QCOMPARE(told.contains(QStringLiteral("apiBaseUrl")) && told.contains(QStringLiteral("https")), rejected);
        QCOMPARE(s.cdnBaseUrl.toString(), QStringLiteral("https://cdn.example.com"));
        QCOMPARE(s.defaultWatermarkUrl.toString(),
                 QStringLiteral("https://cdn.example.com/image/default_watermark.png"));
    }

    // What cannot be taken from the settings is told at start, naming the
    // setting (or the file) and why.
    void settingsProblemsAreTold_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("not json") << QByteArray("{\"apiBaseUrl\": \"https://a.example.com\",")
                                  << QStringList{"settings.json", "JSON", "apiBaseUrl 尚未配置"};
        QTest::newRow("not an object") << QByteArray("[\"https://a.example.com\"]")
                                       << QStringList{"settings.json", "JSON 对象"};
        QTest::newRow("not a text") << QByteArray("{\"apiBaseUrl\": \"https://a.example.com\", \"helpCenterUrl\": 3}")
                                    << QStringList{"helpCenterUrl", "文本"};
        QTest::newRow("plain http") << QByteArray("{\"apiBaseUrl\": \"http://a.example.com\"}")
                                    << QStringList{"apiBaseUrl", "http://a.example.com", "https"};
    }
    void settingsProblemsAreTold()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, told);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("settings.json")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        KvStore store;
        const QStringList problems = StartProblems::collect(AppSettings::load(f.fileName(), {}), store);
        const QString text = problems.join(u'\n');
        for (const QString &part : told)
            QVERIFY2(text.contains(part), qPrintable(text));
    }

    // Addresses of the service have no built-in values: they stay empty until
    // set, and so do the pages built on them.
    void addressesStartEmpty()
    {
        const AppSettings s = AppSettings::load(QString(), {});
        for (const QUrl &url : {s.cdnBaseUrl, s.websiteUrl, s.helpCenterUrl, s.quickStartUrl, s.customerServiceUrl,
                                s.defaultWatermarkUrl, s.uploadUrl})
            QVERIFY2(url.isEmpty(), qPrintable(url.toString()));
        QVERIFY(s.webPage(AppSettings::WebPage::Website, QStringLiteral("/agreement")).isEmpty());
        QProcessEnvironment env;
        env.insert(QStringLiteral("QYC_WEBSITE_URL"), QStringLiteral("https://www.example.com/"));
        QCOMPARE(AppSettings::load(QString(), env).webPage(AppSettings::WebPage::Website, QStringLiteral("/agreement")),
                 QUrl(QStringLiteral("https://www.example.com/agreement")));
    }
};

QTEST_GUILESS_MAIN(TestPlatformStore)
#include "tst_platform_store.moc"
