/*
 * Starts a DevServerProcess of its own in each test and talks to it over HTTP. The sign-in and
 * time zone tests go through the program's services, so they first write the version keys and,
 * once the server is up, put its origin into AppSettings; a service call before that would go
 * elsewhere. The page test asks with a plain QNetworkAccessManager and needs neither. Asynchronous
 * answers are waited for with await.
 */
#include "dev_server_process.h"
#include "service/base_service.h"
#include "service/schedule_service.h"
#include "test_env.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// The local stand-in service speaks the service's envelope, sign-in flow and
// time zone.
class TestDevServer : public QObject
{
    Q_OBJECT
private slots:
    // The two refusals are posted by hand, to look at the raw envelope with its code and message;
    // the accepted sign-in goes through the helper and is checked by the record it returns.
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

    // Months and days are China's whatever the machine's zone: a plan saved
    // late in a month (as the program in Asia/Shanghai counts it) is in that
    // month's list and its day's.
    void daysAndMonthsInTheServicesZone()
    {
        // The QDateTime values below are built in the local zone, so they are China's midnights
        // only when the test runs with this TZ.
        QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
        TestEnv env;
        env.writeVersionKeys();
        DevServerProcess dev;
        // The server runs in another zone than the test, so that days counted in its own zone
        // would show.
        QProcessEnvironment utc;
        utc.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        QVERIFY(dev.start(utc));
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(dev.origin());
        AppSettings::setInstance(s);
        QVERIFY(dev.signIn());

        // In UTC this is 28 February, 16:00, and `day` below is 19 March, 16:00. A server counting
        // in UTC would list February and the 19th, and miss the plan, which is at 02:00 UTC on the
        // 20th.
        const qint64 month = QDateTime(QDate(2030, 3, 1), QTime(0, 0)).toMSecsSinceEpoch();
        const qint64 day = QDateTime(QDate(2030, 3, 20), QTime(0, 0)).toMSecsSinceEpoch();
        PlanForm plan;
        plan.name = QStringLiteral("测试客户");
        plan.mobile = QStringLiteral("13700137000");
        plan.time = day + 10LL * 3600 * 1000;
        const Result<Plan> saved = await(ScheduleService::savePlan(plan.toBody()));
        QVERIFY(saved.isOk() && saved.data);
        const auto ids = [](const QList<Plan> &plans) {
            QList<qint64> out;
            for (const Plan &p : plans)
                out << p.id;
            return out;
        };
        QCOMPARE(ids(await(ScheduleService::getPlanList(month))), QList<qint64>{saved.data->id});
        QCOMPARE(ids(await(ScheduleService::getPlanListByDay(day))), QList<qint64>{saved.data->id});
        // The other side of the month: this is 31 March, 16:00 in UTC, so a server counting in UTC
        // would answer with March and its plan.
        const qint64 april = QDateTime(QDate(2030, 4, 1), QTime(0, 0)).toMSecsSinceEpoch();
        QVERIFY(await(ScheduleService::getPlanList(april)).isEmpty());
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
            // Status, headers and body are complete only once the reply has finished.
            await(qCoro(reply).waitForFinished());
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
            QVERIFY(
                reply->header(QNetworkRequest::ContentTypeHeader).toString().startsWith(QStringLiteral("text/html")));
            QVERIFY(QString::fromUtf8(reply->readAll()).contains(QStringLiteral("青柚册")));
            reply->deleteLater();
        }
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDevServer)
#include "tst_devserver.moc"
