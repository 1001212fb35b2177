#include "platform/app_settings.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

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
        QTest::newRow("file https") << "https://api.example.com/" << "" << "https://api.example.com" << false;
        QTest::newRow("env wins") << "https://a.example.com" << "https://b.example.com" << "https://b.example.com" << false;
        QTest::newRow("http refused") << "http://api.example.com" << "" << "" << true;
        QTest::newRow("http loopback") << "" << "http://127.0.0.1:8765" << "http://127.0.0.1:8765" << false;
        QTest::newRow("http localhost") << "" << "http://localhost:1" << "http://localhost:1" << false;
        QTest::newRow("ftp refused") << "ftp://127.0.0.1" << "" << "" << true;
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
        QCOMPARE(!s.errors.isEmpty(), rejected);
        QCOMPARE(s.cdnBaseUrl.toString(), QStringLiteral("https://cdn.example.com"));
        QCOMPARE(s.defaultWatermarkUrl.toString(), QStringLiteral("https://cdn.example.com/image/default_watermark.png"));
    }
};

QTEST_GUILESS_MAIN(TestPlatformStore)
#include "tst_platform_store.moc"
