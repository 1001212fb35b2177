/*
 * Checks which JSON replies the readers of PhotogMp, PhotogHome, Noti, Festivity and Version
 * accept, and which values come out of PhotogHome and Noti. The accept-or-refuse cases are table
 * rows: reading_data() adds them, and reading() hands each to checkRow(), which reads the
 * untouched sample first and then the sample with one key changed. The remaining slots call
 * fromJson directly and look at the fields or at the texts made from them. Every slot builds its
 * own samples, so their order does not matter.
 */
#include "model/festivity.h"
#include "model/noti.h"
#include "model/photog_home.h"
#include "model/photog_mp.h"
#include "model/version_info.h"
#include "record_table.h"
#include "sample_json.h"

#include <QJsonDocument>
#include <QTest>

using namespace RecordTable;

class TestAccountRecords : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds this by the _data suffix, so reading() and this slot must be renamed together.
    void reading_data()
    {
        addColumns();
        const Reader mp = readerOf<PhotogMp>();
        addRow("PhotogMp: msgOpen missing", mp, SampleJson::photogMp(), "msgOpen", kRemoved, false);
        addRow("PhotogMp: openId ignored", mp, SampleJson::photogMp(), "openId", kRemoved, true);

        const Reader home = readerOf<PhotogHome>();
        const QJsonObject h = SampleJson::photogHome();
        addRow("PhotogHome: portfolios null", home, h, "portfolios", QJsonValue::Null, true);
        addRow("PhotogHome: tabs absent", home, h, "tabs", kRemoved, true);
        // The list may be absent, but a value of another type refuses the record instead of
        // reading as an empty list.
        addRow("PhotogHome: tabs not a list", home, h, "tabs", "首页", false);
        // The only element has no title: one unreadable portfolio refuses the whole home record
        // rather than being dropped from the list.
        addRow("PhotogHome: a portfolio without title", home, h, "portfolios",
               QJsonArray{QJsonObject{{"id", 1}, {"cover", "c"}}}, false);
        addRow("PhotogHome: template missing", home, h, "template", kRemoved, false);
        addRow("PhotogHome: readCount ignored", home, h, "readCount", kRemoved, true);

        const Reader noti = readerOf<Noti>();
        const QJsonObject n = SampleJson::noti();
        addRow("Noti: message null", noti, n, "message", QJsonValue::Null, true);
        addRow("Noti: targetId missing", noti, n, "targetId", kRemoved, false);
        addRow("Noti: action missing", noti, n, "action", kRemoved, false);
        // The cast picks the QJsonValue constructor: the literal is too big for int, and where its
        // type is long the call would be ambiguous.
        addRow("Noti: createTime as number", noti, n, "createTime", qint64(1718000000000), true);
        addRow("Noti: projectTitle ignored", noti, n, "projectTitle", kRemoved, true);

        const Reader festivity = readerOf<Festivity>();
        const QJsonObject f = SampleJson::festivity();
        addRow("Festivity: url text", festivity, f, "url", "https://promo.test", true);
        addRow("Festivity: showDialog missing", festivity, f, "showDialog", kRemoved, false);
        addRow("Festivity: dialogCover absent", festivity, f, "dialogCover", kRemoved, true);
        addRow("Festivity: title ignored", festivity, f, "title", kRemoved, true);

        const Reader version = readerOf<Version>();
        const QJsonObject v = SampleJson::version();
        addRow("Version: version as text", version, v, "version", "101", false);
        addRow("Version: desc missing", version, v, "desc", kRemoved, false);
        addRow("Version: platform ignored", version, v, "platform", kRemoved, true);
    }
    void reading() { checkRow(); }

    void homeListsKeepTheirOrder()
    {
        QJsonObject o = SampleJson::photogHome();
        // Null and an empty array must both end as an empty list in a record that still reads.
        o.insert(QStringLiteral("portfolios"), QJsonValue::Null);
        o.insert(QStringLiteral("tabs"), QJsonArray{});
        const auto empty = PhotogHome::fromJson(o);
        QVERIFY(empty);
        QVERIFY(empty->portfolios.isEmpty());
        QVERIFY(empty->tabs.isEmpty());

        const auto h = PhotogHome::fromJson(SampleJson::photogHome());
        QVERIFY(h);
        QCOMPARE(h->tabs.size(), 2);
        // Index 1 pins the order: a reversed list would have "首页" here.
        QCOMPARE(h->tabs[1].title, QStringLiteral("套系"));
        QCOMPARE(h->tabs[1].action, 2);
        QCOMPARE(h->template_, 2);
        QVERIFY(h->isReservable());
        // value(0) on an empty list gives a default portfolio, so the comparison fails instead of
        // reading past the end.
        QCOMPARE(h->portfolios.value(0).id, 2001);
    }

    // The texts that a save sends read back as the same lists.
    void saveTextsRoundTrip()
    {
        const auto h = PhotogHome::fromJson(SampleJson::photogHome());
        QVERIFY(h);
        const QJsonArray portfolios =
            QJsonDocument::fromJson(PhotogHome::portfoliosText(h->portfolios).toUtf8()).array();
        QCOMPARE(portfolios.size(), 1);
        const QJsonObject p = portfolios[0].toObject();
        // keys() returns the names sorted, hence the alphabetical list; an extra key in the text
        // would fail too.
        QCOMPARE(p.keys(), (QStringList{"cover", "id", "title"}));
        QCOMPARE(SimplePortfolio::fromJson(p)->cover, h->portfolios[0].cover);
        const QJsonArray tabs = QJsonDocument::fromJson(PhotogHome::tabsText(h->tabs).toUtf8()).array();
        QCOMPARE(tabs.size(), 2);
        QCOMPARE(tabs[0].toObject(), (QJsonObject{{"title", "首页"}, {"action", 1}}));
    }

    void notificationValues()
    {
        QJsonObject o = SampleJson::noti();
        o.insert(QStringLiteral("message"), QJsonValue::Null);
        const auto n = Noti::fromJson(o);
        QVERIFY(n);
        QVERIFY(!n->message);
        QCOMPARE(n->targetId, QStringLiteral("7"));
        QCOMPARE(n->type, 1);
        QCOMPARE(n->action, 1);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included after it or
// the program does not link.
QTEST_GUILESS_MAIN(TestAccountRecords)
#include "tst_account_records.moc"
