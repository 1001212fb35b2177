#include "dev_server_process.h"
#include "service/base_service.h"
#include "test_env.h"

#include <QTest>

// The local stand-in service speaks the service's envelope and sign-in flow.
class TestDevServer : public QObject
{
    Q_OBJECT
private slots:
    void signInFlow()
    {
        TestEnv env;
        env.writeVersionKeys();
        DevServerProcess dev;
        QVERIFY(dev.start());
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(dev.origin());
        AppSettings::setInstance(s);

        // A wrong code is refused with the service's own message.
        const QJsonObject wrong = await(BaseService::postData(
            QStringLiteral("/login/code"),
            {{QStringLiteral("mobileNum"), QStringLiteral("13900000000")}, {QStringLiteral("code"), QStringLiteral("1")}}));
        QVERIFY(wrong.value(QStringLiteral("code")).toString() != QLatin1String("0000"));
        QVERIFY(!wrong.value(QStringLiteral("message")).toString().isEmpty());

        // The closed-beta answer.
        QCOMPARE(await(BaseService::postData(QStringLiteral("/login/code/get"),
                                             {{QStringLiteral("mobileNum"), QStringLiteral("17000000000")}}))
                     .value(QStringLiteral("code"))
                     .toString(),
                 QStringLiteral("0007"));

        const auto photog = dev.signIn(QStringLiteral("13912345678"));
        QVERIFY(photog);
        QCOMPARE(photog->value(QStringLiteral("mobileNum")).toString(), QStringLiteral("13912345678"));
        QVERIFY(!photog->value(QStringLiteral("sessionToken")).toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
