#include "dev_server_process.h"
#include "service/base_service.h"
#include "test_env.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
            QStringLiteral("/login/code"), {{QStringLiteral("mobileNum"), QStringLiteral("13900000000")},
                                            {QStringLiteral("code"), QStringLiteral("1")}}));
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

    // scripts/run points each web address at these pages.
    void servesAPageForEveryWebAddress()
    {
        DevServerProcess dev;
        QVERIFY(dev.start());
        QNetworkAccessManager network;
        const QStringList pages{"/site",      "/site/agreement",   "/site/",
                                "/site/help", "/site/quick-start", "/site/service"};
        for (const QString &page : pages) {
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(dev.origin() + page)));
            await(qCoro(reply).waitForFinished());
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QVERIFY(
                reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QStringLiteral("text/html")));
            QVERIFY(QString::fromUtf8(reply->readAll()).contains(QStringLiteral("青柚册")));
            reply->deleteLater();
        }
    }
};

QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
