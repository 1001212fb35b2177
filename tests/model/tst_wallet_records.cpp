/*
 * Covers the strict parser for numbers sent as text, then the records of orders, storage packs and
 * visits. The parser test states which text counts as a number; the readability table shows which
 * timestamps demand that form and which also take a plain number. The value tests then unwrap
 * complete samples and check converted numbers, nested records and optional parts.
 */
#include "business_samples.h"
#include "model/digit_text.h"
#include "model/project_order.h"
#include "model/storage_pack.h"
#include "model/user_footprint.h"
#include "record_case.h"

#include <QTest>

using namespace Samples;
using RecordCase::addRow;
using RecordCase::reader;

// Orders, storage packs and the visitor log.
class TestWalletRecords : public QObject
{
    Q_OBJECT

private slots:
    // The column holds a QJsonValue, not a string, so that numbers and null can be tried too. The
    // 0 in the unreadable rows is a filler that is never compared.
    void digitText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<qint64>("number");
        QTest::newRow("digits") << QJsonValue("1702450000000") << true << 1702450000000LL;
        QTest::newRow("zero") << QJsonValue("0") << true << 0LL;
        // Leading zeros are allowed and carry no meaning: "007" gives 7.
        QTest::newRow("leading zeros") << QJsonValue("007") << true << 7LL;
        // Even a real number is refused; the parser takes text only.
        QTest::newRow("a number") << QJsonValue(1702450000000LL) << false << 0LL;
        QTest::newRow("empty") << QJsonValue("") << false << 0LL;
        QTest::newRow("signed") << QJsonValue("-5") << false << 0LL;
        QTest::newRow("plus") << QJsonValue("+5") << false << 0LL;
        QTest::newRow("blank around") << QJsonValue(" 5") << false << 0LL;
        QTest::newRow("fraction") << QJsonValue("5.0") << false << 0LL;
        // QChar::isDigit() is true for this character, so the parser has to accept just 0 to 9.
        QTest::newRow("full-width digits") << QJsonValue("５") << false << 0LL;
        // Twenty nines, about 1e20, exceed the 64-bit maximum of about 9.2e18. Overflow has to
        // count as unreadable, not wrap or clip.
        QTest::newRow("beyond 64 bits") << QJsonValue("99999999999999999999") << false << 0LL;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << false << 0LL;
    }
    void digitText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(bool, readable);
        QFETCH(qint64, number);
        const auto parsed = DigitText::parse(value);
        // Compares presence first and the number only for readable rows, since an empty optional
        // must not be dereferenced.
        QCOMPARE(parsed.has_value(), readable);
        if (readable)
            QCOMPARE(*parsed, number);
    }

    void readable_data()
    {
        RecordCase::addColumns();
        const auto order = reader<ProjectOrder>();
        RecordCase::addRequiredRows("ProjectOrder", order, projectOrder(),
                                    {"id", "amount", "payTime", "statusWithdraw", "type", "project"});
        // The id is text and stays text in the record; a number is not converted.
        addRow("ProjectOrder id as a number", order, with(projectOrder(), "id", 202312130001LL), false);
        addRow("ProjectOrder payTime as a number", order, with(projectOrder(), "payTime", 1702450000000LL), false);
        // The type arrives as text although the record holds a number; orderValues reads it as 2.
        addRow("ProjectOrder type as a number", order, with(projectOrder(), "type", 2), false);
        addRow("ProjectOrder without withdrawTime", order, with(projectOrder(), "withdrawTime", QJsonValue::Undefined),
               true);
        addRow("ProjectOrder withdrawTime digits", order, with(projectOrder(), "withdrawTime", "1702460000000"), true);
        // Unlike payTime, this field may be missing, and text that is no number does not fail the
        // order. A JSON number still does, as the next row shows.
        addRow("ProjectOrder withdrawTime not a number", order, with(projectOrder(), "withdrawTime", "昨天"), true);
        addRow("ProjectOrder withdrawTime a number", order, with(projectOrder(), "withdrawTime", 1702460000000LL),
               false);
        // The project is required, and its own reader decides: without a cover it fails and takes
        // the order with it.
        addRow("ProjectOrder unreadable project", order,
               with(projectOrder(), "project", with(projectSimple(), "cover", QJsonValue::Undefined)), false);

        RecordCase::addRequiredRows("StoragePack", reader<StoragePack>(), storagePack(),
                                    {"id", "title", "storage", "time", "price", "priceOld"});

        const auto held = reader<MyStoragePack>();
        RecordCase::addRequiredRows("MyStoragePack", held, myStoragePack(), {"id", "startTime", "endTime", "pack"});
        addRow("MyStoragePack startTime a number", held, with(myStoragePack(), "startTime", 1700000000000LL), false);
        addRow("MyStoragePack endTime a number", held, with(myStoragePack(), "endTime", 1731536000000LL), false);
        // The inner pack follows the StoragePack rules above, where priceOld is required, so the
        // holding fails with it.
        addRow("MyStoragePack unreadable pack", held,
               with(myStoragePack(), "pack", with(storagePack(), "priceOld", QJsonValue::Undefined)), false);

        const auto visit = reader<UserFootprint>();
        RecordCase::addRequiredRows("UserFootprint", visit, userFootprint(),
                                    {"photogId", "user", "targetType", "source", "createTime"});
        addRow("UserFootprint without target", visit, with(userFootprint(), "target", QJsonValue::Undefined), true);
        addRow("UserFootprint without sourceUser", visit, with(userFootprint(), "sourceUser", QJsonValue::Undefined),
               true);
        // The visit's createTime may be a number, in contrast to the order's payTime and the
        // holding's start and end.
        addRow("UserFootprint createTime a number", visit, with(userFootprint(), "createTime", 1702450000000LL), true);
        addRow("UserFootprint unreadable visitor", visit,
               with(userFootprint(), "user", with(user(), "nickname", QJsonValue::Undefined)), false);
        // The target may be missing, but a present one needs both id and title; with the id alone
        // the whole visit fails.
        addRow("UserFootprint unreadable target", visit, with(userFootprint(), "target", QJsonObject{{"id", 11}}),
               false);
        RecordCase::addRequiredRows("FootTarget", reader<FootTarget>(), QJsonObject{{"id", 11}, {"title", "西湖"}},
                                    {"id", "title"});
    }
    void readable() { RecordCase::runRow(); }

    void orderValues()
    {
        const auto o = ProjectOrder::fromJson(projectOrder());
        QVERIFY(o);
        QCOMPARE(o->id, QStringLiteral("202312130001"));
        QCOMPARE(o->payTime, 1702450000000LL);
        QCOMPARE(o->type, 2);
        QCOMPARE(o->amount, 12345);
        QCOMPARE(o->project.title, QStringLiteral("王先生婚礼"));
    }

    // Holding and pack each have a key named id. The sample gives them different values, 61
    // outside and 2 inside, so a mix-up between the levels would show.
    void heldPackKeepsItsOwnId()
    {
        const auto m = MyStoragePack::fromJson(myStoragePack(61));
        QVERIFY(m);
        QCOMPARE(m->id, 61);
        QCOMPARE(m->pack.id, 2);
        QCOMPARE(m->endTime, 1731536000000LL);
        QCOMPARE(m->pack.storage, 100);
        QCOMPARE(m->pack.priceOld, 19900);
    }

    void footprintValues()
    {
        const auto f = UserFootprint::fromJson(userFootprint());
        QVERIFY(f);
        QCOMPARE(f->user.id, 501);
        QCOMPARE(f->sourceUser->id, 502);
        QCOMPARE(f->target->title, QStringLiteral("西湖婚纱"));
        QCOMPARE(f->createTime, 1702450000000LL);
        // Drops one optional part by removing its key and the other by null; both have to end up
        // empty.
        QJsonObject bare = userFootprint();
        bare.remove("target");
        bare.insert("sourceUser", QJsonValue::Null);
        const auto plain = UserFootprint::fromJson(bare);
        QVERIFY(plain && !plain->target && !plain->sourceUser);
    }
};

// No test here needs a window, so the main function without a GUI is enough.
QTEST_GUILESS_MAIN(TestWalletRecords)
#include "tst_wallet_records.moc"
