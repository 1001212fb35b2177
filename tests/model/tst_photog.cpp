/*
 * Checks the Photog record with its nested Wallet, and how CommonUtil keeps that record in the
 * local store. The first slots change a sample from photogJson(), which embeds walletJson(), and
 * look at defaults, refusals and the payout account tests. The last two set up a TestEnv, save
 * through storeLocalPhotog(), look at the raw KvStore entry and read it back with
 * getLocalPhotog(). Reading back depends on TokenProtector having the key file that was in use
 * when the record was saved.
 */
#include "model/photog.h"
#include "platform/kv_store.h"
#include "platform/token_protector.h"
#include "test_env.h"
#include "utils/common_util.h"

#include <QJsonDocument>
#include <QTest>

namespace {

// Has no accountAlipay or nameAlipay, so payoutAccountTests() can start without an Alipay account
// and add its parts one by one.
QJsonObject walletJson()
{
    return QJsonObject{{QStringLiteral("photogId"), 7},
                       {QStringLiteral("account"), QStringLiteral("wx1")},
                       {QStringLiteral("name"), QStringLiteral("")},
                       {QStringLiteral("income"), 100},
                       {QStringLiteral("withdraw"), 40},
                       {QStringLiteral("balance"), 60},
                       {QStringLiteral("balanceFroze"), 0}};
}

// showContactNum, showWxQrCode, storageDefault and feeRate are left out so that their defaults
// show. The two times come in different forms, one a number and one text. The password is there to
// prove that it does not reach the store.
QJsonObject photogJson()
{
    return QJsonObject{{QStringLiteral("id"), 7},
                       {QStringLiteral("sessionToken"), QStringLiteral("secret-token")},
                       {QStringLiteral("mobileNum"), QStringLiteral("13800138000")},
                       {QStringLiteral("avatar"), QStringLiteral("a.jpg")},
                       {QStringLiteral("nickname"), QStringLiteral("小青")},
                       {QStringLiteral("infoCover"), QStringLiteral("c.jpg")},
                       {QStringLiteral("platform"), QStringLiteral("windows")},
                       {QStringLiteral("storage"), 1024},
                       {QStringLiteral("storageUsed"), 10},
                       {QStringLiteral("lastUpdateTime"), qint64(1700000000000)},
                       {QStringLiteral("createTime"), QStringLiteral("1600000000000")},
                       {QStringLiteral("password"), QStringLiteral("plain-password-value")},
                       {QStringLiteral("wallet"), walletJson()}};
}

} // namespace

class TestPhotog : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAndNumericText()
    {
        const auto p = Photog::fromJson(photogJson());
        QVERIFY(p);
        // The two show flags default to 1 and the two amounts to 0, so an absent flag means shown,
        // not hidden.
        QCOMPARE(p->showContactNum, 1);
        QCOMPARE(p->showWxQrCode, 1);
        QCOMPARE(p->storageDefault, 0);
        QCOMPARE(p->feeRate, 0);
        QCOMPARE(p->createTime, 1600000000000);
        QJsonObject asNumber = photogJson();
        asNumber.insert(QStringLiteral("createTime"), qint64(1600000000000));
        asNumber.insert(QStringLiteral("showContactNum"), QJsonValue::Null);
        const auto q = Photog::fromJson(asNumber);
        QVERIFY(q);
        // Equal JSON shows two things at once: createTime gives the same value from text and from
        // a number, and a null showContactNum gives the same default as an absent one.
        QCOMPARE(q->toJson(), p->toJson());
    }

    void brokenRecordsAreRefused_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("id missing") << "id" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("id as text") << "id" << QJsonValue(QStringLiteral("7"));
        QTest::newRow("nickname null") << "nickname" << QJsonValue(QJsonValue::Null);
        QTest::newRow("createTime not numeric") << "createTime" << QJsonValue(QStringLiteral("yesterday"));
        QTest::newRow("wallet missing") << "wallet" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("wallet incomplete") << "wallet" << QJsonValue(QJsonObject{{QStringLiteral("photogId"), 7}});
        // years is not in the sample, and the sample reads without it; once present, it must have
        // the right type.
        QTest::newRow("optional of wrong type") << "years" << QJsonValue(QStringLiteral("six"));
    }
    void brokenRecordsAreRefused()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QJsonObject o = photogJson();
        // Undefined in the table means that the key is taken out. defaultsAndNumericText() shows
        // that the unchanged record reads, without which a refusal here would not point to the
        // key.
        if (value.isUndefined())
            o.remove(key);
        else
            o.insert(key, value);
        QVERIFY(!Photog::fromJson(o));
    }

    void payoutAccountTests()
    {
        auto w = Wallet::fromJson(walletJson());
        QVERIFY(w);
        QVERIFY(w->hasWxAccount()); // the name is not tested
        QVERIFY(!w->hasAliAccount());
        // An Alipay account needs both parts: the account alone is not enough, an empty name
        // counts as none, and only with "张三" does the test turn true.
        w->accountAlipay = QStringLiteral("ali");
        QVERIFY(!w->hasAliAccount());
        w->nameAlipay = QStringLiteral("");
        QVERIFY(!w->hasAliAccount());
        w->nameAlipay = QStringLiteral("张三");
        QVERIFY(w->hasAliAccount());
        // An account that is set but empty counts as no account.
        w->account = QStringLiteral("");
        QVERIFY(!w->hasWxAccount());
    }

    void storedFormHidesSecrets()
    {
        // Comes before any use of the store, since the next check expects to find no saved
        // photographer.
        TestEnv env;
        QVERIFY(!CommonUtil::getLocalPhotog());
        QJsonObject json = photogJson();
        QJsonObject wallet = walletJson();
        wallet.insert(QStringLiteral("accountAlipay"), QStringLiteral("ali@example.com"));
        wallet.insert(QStringLiteral("nameAlipay"), QStringLiteral("张三"));
        json.insert(QStringLiteral("wallet"), wallet);
        const auto p = Photog::fromJson(json);
        QVERIFY(p);
        QVERIFY(CommonUtil::storeLocalPhotog(*p));

        // Reads the entry straight from KvStore, because getLocalPhotog() would give the secrets
        // back in readable form.
        const QByteArray raw = QJsonDocument(KvStore::instance().value(QStringLiteral("photog")).toObject()).toJson();
        // The key must be gone too, not just its value.
        QVERIFY(!raw.contains("password"));
        QVERIFY(!raw.contains("plain-password-value"));
        QVERIFY(!raw.contains("secret-token"));
        QVERIFY(!raw.contains("wx1"));
        QVERIFY(!raw.contains("ali@example.com"));
        // QJsonDocument writes such characters as plain UTF-8, so a readable name would be found
        // by its bytes. The nickname check that follows proves that this kind of search does find
        // text.
        QVERIFY(!raw.contains(QStringLiteral("张三").toUtf8()));
        QVERIFY(raw.contains(QStringLiteral("小青").toUtf8())); // nothing else is hidden

        const auto back = CommonUtil::getLocalPhotog();
        QVERIFY(back);
        QCOMPARE(back->sessionToken.value_or(QString()), QStringLiteral("secret-token"));
        QCOMPARE(back->wallet.accountAlipay.value_or(QString()), QStringLiteral("ali@example.com"));
        // Compares the whole record, so a field lost or changed on the way through the store fails
        // here even if it is no secret.
        QCOMPARE(back->toJson(), p->toJson());

        // Under another key (a store copied from elsewhere) nobody is signed in.
        TokenProtector::instance().setKeyFile(env.path(QStringLiteral("other.key")));
        QVERIFY(!CommonUtil::getLocalPhotog());
        // With the first key file back the same entry reads again, so the failed read before it
        // must not have deleted or altered what was stored.
        TokenProtector::instance().setKeyFile(env.path(QStringLiteral("secret.key")));
        QVERIFY(CommonUtil::getLocalPhotog());

        CommonUtil::removeLocalPhotog();
        QVERIFY(!CommonUtil::getLocalPhotog());
    }

    void tokenlessRecordStoresNull()
    {
        TestEnv env;
        QJsonObject json = photogJson();
        json.remove(QStringLiteral("sessionToken"));
        const auto p = Photog::fromJson(json);
        QVERIFY(p);
        QVERIFY(CommonUtil::storeLocalPhotog(*p));
        // value() gives Undefined for an absent key, and isNull() is false for that. The key must
        // therefore be stored with an explicit null.
        QVERIFY(KvStore::instance()
                    .value(QStringLiteral("photog"))
                    .toObject()
                    .value(QStringLiteral("sessionToken"))
                    .isNull());
        // A missing token does not stop the record from being read back, unlike secrets under the
        // wrong key, which make getLocalPhotog() return nothing.
        QVERIFY(!CommonUtil::getLocalPhotog()->sessionToken);
    }
};

QTEST_GUILESS_MAIN(TestPhotog)
#include "tst_photog.moc"
