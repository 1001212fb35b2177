#include "fake_keyring.h"
#include "platform/key_keeper.h"
#include "platform/token_protector.h"
#include "test_env.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

// Where the sign-in's key lives: the keyring when one answers, the file only
// where none does, and a key found in the file moved to the keyring without
// ever leaving a store that cannot be opened.
namespace {

QByteArray keyOf(char c)
{
    return QByteArray(KeyKeeper::kKeySize, c);
}

bool writeKeyFile(const QString &path, const QByteArray &key)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(key) == key.size();
}

QByteArray readKeyFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A token sealed under `key`, as an earlier start left it in the store.
QByteArray sealedUnder(const QByteArray &key)
{
    QTemporaryDir other;
    const QString file = other.filePath(QStringLiteral("secret.key"));
    if (!writeKeyFile(file, key))
        return {};
    return TokenProtector(file).protect("token-你好").value_or(QByteArray());
}

// The start's look-up (Session::open), made before the stored token is
// opened: the keyring is asked off the thread, and its answer taken.
void lookUp(KeyKeeper &keeper)
{
    if (keeper.needsKeyring())
        keeper.takeAnswer(keeper.askKeyring().result());
}

bool settled(KeyKeeper &keeper)
{
    QFuture<bool> move = keeper.move();
    move.waitForFinished();
    return move.result();
}

} // namespace

class TestKeyKeeper : public QObject
{
    Q_OBJECT
private slots:
    void whereTheKeyLives_data()
    {
        QTest::addColumn<FakeKeyring::Mode>("mode");
        QTest::addColumn<char>("inFile");    // the key file's key, or 0 for no file
        QTest::addColumn<char>("inKeyring"); // the keyring's key, or 0 for none
        QTest::addColumn<char>("sealedBy");  // the key of the stored token, or 0: a sign-in seals it now
        QTest::addColumn<bool>("opens");     // this start opens the token
        QTest::addColumn<bool>("moved");     // the file's key went to the keyring
        QTest::addColumn<bool>("fileAfter");
        QTest::addColumn<int>("keeps");

        using M = FakeKeyring::Mode;
        QTest::newRow("keyring holds the key") << M::Answers << '\0' << 'k' << 'k' << true << false << false << 0;
        QTest::newRow("sign-in, keyring answers") << M::Answers << '\0' << '\0' << '\0' << true << true << false << 1;
        QTest::newRow("sign-in, keyring holds an older key")
            << M::Answers << '\0' << 'o' << '\0' << true << true << false << 1;
        QTest::newRow("sign-in, no keyring answers") << M::Silent << '\0' << '\0' << '\0' << true << false << true << 1;
        QTest::newRow("sign-in, keyring refuses to keep")
            << M::RefusesToKeep << '\0' << '\0' << '\0' << true << false << true << 1;
        QTest::newRow("sealed under the file, keyring answers: moved")
            << M::Answers << 'f' << '\0' << 'f' << true << true << false << 1;
        QTest::newRow("sealed under the file, keyring holds an older key: replaced")
            << M::Answers << 'f' << 'o' << 'f' << true << true << false << 1;
        QTest::newRow("sealed under the file, no keyring answers")
            << M::Silent << 'f' << '\0' << 'f' << true << false << true << 1;
        QTest::newRow("sealed under the file, move not confirmed: file kept")
            << M::KeepsAnother << 'f' << '\0' << 'f' << true << false << true << 1;
        QTest::newRow("copied folder, another keyring")
            << M::Answers << '\0' << 'o' << 'f' << false << false << false << 0;
        QTest::newRow("copied folder, no keyring") << M::Silent << '\0' << '\0' << 'f' << false << false << false << 0;
    }
    void whereTheKeyLives()
    {
        QFETCH(FakeKeyring::Mode, mode);
        QFETCH(char, inFile);
        QFETCH(char, inKeyring);
        QFETCH(char, sealedBy);
        QFETCH(bool, opens);
        QFETCH(bool, moved);
        QFETCH(bool, fileAfter);
        QFETCH(int, keeps);

        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("config"));
        const QString keyFile = folder + QStringLiteral("/secret.key");
        auto keyring = std::make_shared<FakeKeyring>(mode);
        if (inKeyring)
            keyring->hold(keyOf(inKeyring));
        if (inFile)
            QVERIFY(writeKeyFile(keyFile, keyOf(inFile)));

        QByteArray blob;
        {
            // This start: it opens the stored token, or signs in and seals one.
            TokenProtector start(keyFile, keyring);
            if (sealedBy) {
                blob = sealedUnder(keyOf(sealedBy));
                lookUp(start.keeper());
                QCOMPARE(start.unprotect(blob).has_value(), opens);
            } else {
                blob = start.protect("token-你好").value_or(QByteArray());
                QVERIFY(!blob.isEmpty());
                if (fileAfter) // made where nothing else would keep it, readable by its user alone
                    QCOMPARE(QFile::permissions(keyFile) & 0x0077, QFileDevice::Permissions());
            }
            QCOMPARE(settled(start.keeper()), moved);
            QCOMPARE(QFile::exists(keyFile), fileAfter);
            QCOMPARE(keyring->keeps(), keeps);
            if (moved)
                QCOMPARE(keyring->held().value_or(QByteArray()), *start.keeper().key());
            if (!opens) // nothing was made for a store that cannot be opened
                QCOMPARE(keyring->held(), inKeyring ? std::optional(keyOf(inKeyring)) : std::nullopt);
        }
        // The next start opens what this one could, wherever the key went.
        TokenProtector next(keyFile, keyring);
        lookUp(next.keeper());
        QCOMPARE(next.unprotect(blob).value_or(QByteArray()), opens ? QByteArray("token-你好") : QByteArray());
        QVERIFY(settled(next.keeper()) == false || moved == false);
        QCOMPARE(QFile::exists(keyFile), fileAfter);
        if (fileAfter && sealedBy)
            QCOMPARE(readKeyFile(keyFile), keyOf(sealedBy));

        // One item per configuration folder, named by it.
        for (const QString &asked : keyring->folders())
            QCOMPARE(asked, QFileInfo(folder).absoluteFilePath());
    }

    // A keyring that does not answer the start's look-up, not in time, or is
    // left locked: the sealed token is not opened, a sign-in made meanwhile
    // seals its own under a key in the file, and the keyring is neither asked
    // again nor given that key in this run (nor asked to unlock again), so
    // what it holds stays as it was.
    void anUnansweredLookUpLeavesTheKeyringAlone_data()
    {
        QTest::addColumn<FakeKeyring::Mode>("mode");
        QTest::addColumn<bool>("tooSlow");
        QTest::newRow("no keyring answers") << FakeKeyring::Mode::Silent << false;
        QTest::newRow("the keyring answers too late") << FakeKeyring::Mode::Answers << true;
        QTest::newRow("the keyring is left locked") << FakeKeyring::Mode::Locked << false;
    }
    void anUnansweredLookUpLeavesTheKeyringAlone()
    {
        QFETCH(FakeKeyring::Mode, mode);
        QFETCH(bool, tooSlow);
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("secret.key"));
        auto keyring = std::make_shared<FakeKeyring>(mode);
        keyring->hold(keyOf('k'));
        const QByteArray blob = sealedUnder(keyOf('k'));
        QByteArray fresh;
        {
            TokenProtector start(keyFile, keyring);
            KeyKeeper &keeper = start.keeper();
            QVERIFY(keeper.needsKeyring());
            if (tooSlow)
                keyring->holdFinds();
            QFuture<Keyring::Lookup> asked = keeper.askKeyring();
            if (tooSlow) {
                keyring->waitForFind();
                keeper.stopWaiting(); // the start goes on without it
                asked.waitForFinished();
                QCOMPARE(keyring->cancels(), 1); // its call ended, no prompt left up
            } else {
                keeper.takeAnswer(asked.result());
            }
            QVERIFY(!start.unprotect(blob));
            QVERIFY(!keeper.needsKeyring());                           // asked once a run
            fresh = start.protect("token-new").value_or(QByteArray()); // a sign-in meanwhile
            QVERIFY(!fresh.isEmpty());
            QVERIFY(!settled(keeper));
            QVERIFY(QFile::exists(keyFile));
        }
        QCOMPARE(keyring->finds(), 1);
        QCOMPARE(keyring->keeps(), 0);
        QCOMPARE(keyring->held(), std::optional(keyOf('k')));
        // The next start opens what the sign-in meanwhile sealed.
        TokenProtector next(keyFile, std::make_shared<FakeKeyring>(FakeKeyring::Mode::Silent));
        lookUp(next.keeper());
        QCOMPARE(next.unprotect(fresh).value_or(QByteArray()), QByteArray("token-new"));
    }

    // A move waiting on a keyring nobody answers does not hold the program's
    // exit, and leaves the file for the next start.
    void closingCancelsAWaitingMove()
    {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("secret.key"));
        QVERIFY(writeKeyFile(keyFile, keyOf('f')));
        auto keyring = std::make_shared<FakeKeyring>(FakeKeyring::Mode::KeepsUntilCancelled);
        {
            KeyKeeper keeper(keyFile, keyring);
            QCOMPARE(keeper.key().value_or(QByteArray()), keyOf('f'));
            keyring->waitForKeep();
            QVERIFY(!keeper.move().isFinished());
        }
        QCOMPARE(readKeyFile(keyFile), keyOf('f'));
        QCOMPARE(keyring->held(), std::nullopt);
    }

    // A look-up whose keyring call does not return even once cancelled (a
    // dismissed unlock prompt that never closes) does not hold the keeper's
    // end, nor the program's exit with it: the end waits kEndWait, then
    // lets the call go.
    void theEndDoesNotWaitOnACallThatNeverReturns()
    {
        QTemporaryDir dir;
        auto keyring = std::make_shared<FakeKeyring>(FakeKeyring::Mode::Answers);
        keyring->hold(keyOf('k'));
        keyring->holdFinds();
        keyring->holdPastCancel();
        auto keeper = std::make_unique<KeyKeeper>(dir.filePath(QStringLiteral("secret.key")), keyring);
        QVERIFY(keeper->needsKeyring());
        QFuture<Keyring::Lookup> asked = keeper->askKeyring();
        keyring->waitForFind();
        std::atomic_bool ended = false;
        std::thread end([&] {
            keeper.reset();
            ended = true;
        });
        const bool endedWhileHeld = spinUntil([&] { return ended.load(); });
        keyring->answerFinds(); // the call returns at last, whatever the keeper's end did
        end.join();
        asked.waitForFinished();
        QVERIFY(endedWhileHeld);
        QCOMPARE(keyring->cancels(), 1);
    }

    // Tests and benchmarks name a key file of their own and never reach the
    // user's keyring.
    void aKeyFileOfItsOwnLeavesTheKeyringAlone()
    {
        QTemporaryDir dir;
        const QString keyFile = dir.filePath(QStringLiteral("secret.key"));
        auto keyring = std::make_shared<FakeKeyring>(FakeKeyring::Mode::Answers);
        TokenProtector protector(dir.filePath(QStringLiteral("elsewhere/secret.key")), keyring);
        protector.setKeyFile(keyFile);
        const auto blob = protector.protect("t");
        QVERIFY(blob);
        QVERIFY(!settled(protector.keeper()));
        QVERIFY(QFile::exists(keyFile));
        QCOMPARE(keyring->keeps(), 0);
        QCOMPARE(keyring->folders(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestKeyKeeper)
#include "tst_key_keeper.moc"
