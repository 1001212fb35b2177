/*
 * Checks how the readers of portfolios, packages and their related records treat complete,
 * incomplete and mistyped JSON. readable_data() builds the table that readable() runs: for each
 * kind of record the keys passed as required, then single rows for optional keys, wrong types and
 * broken nested values. The other slots read samples directly and compare the fields, which shows
 * what an absent or null key turns into. The samples come from functions, and a change is made on
 * the value a test holds, so no slot depends on another.
 */
#include "business_samples.h"
#include "model/combo.h"
#include "model/item_photo.h"
#include "model/portfolio.h"
#include "record_case.h"

#include <QTest>

using namespace Samples;
using RecordCase::addRow;
using RecordCase::reader;

// Portfolios, packages, their categories, presets and photos.
class TestCatalogRecords : public QObject
{
    Q_OBJECT

private slots:
    void readable_data()
    {
        // Qt Test needs the columns defined before the first row is added.
        RecordCase::addColumns();
        const auto category = reader<PortfolioCategory>();
        RecordCase::addRequiredRows("PortfolioCategory", category, portfolioCategory(),
                                    {"id", "photogId", "title", "count", "orderNum"});
        RecordCase::addRequiredRows("ComboCategory", reader<ComboCategory>(), comboCategory(),
                                    {"id", "photogId", "title", "count", "orderNum"});

        const auto port = reader<Portfolio>();
        // desc, watermark, downEnable and category are kept out of this list because the loop
        // below expects a portfolio without them to read.
        RecordCase::addRequiredRows("Portfolio", port, portfolio(),
                                    {"id", "photogId", "cover", "title", "photoCount", "size", "status", "readCount",
                                     "orderNum", "watermarkType", "watermarkOpacity", "statusCapture", "displayMode",
                                     "isPublic", "lastUpdateTime", "createTime"});
        // Each pass drops one key from a fresh sample, and the key becomes part of the row's name,
        // so a failure tells which key it was.
        for (const char *key : {"desc", "watermark", "downEnable", "category"})
            addRow(QStringLiteral("Portfolio without ") + key, port, with(portfolio(), key, QJsonValue::Undefined),
                   true);
        addRow("Portfolio id as text", port, with(portfolio(), "id", "11"), false);
        // A fraction is refused, not rounded: 1.5 becomes neither 1 nor 2.
        addRow("Portfolio fractional size", port, with(portfolio(), "size", 1.5), false);
        // createTime normally comes as numeric text, so text as such is fine; "12a" is refused as
        // a whole and must not be read as its leading 12.
        addRow("Portfolio createTime not digits", port, with(portfolio(), "createTime", "12a"), false);
        addRow("Portfolio desc a number", port, with(portfolio(), "desc", 3), false);
        // An absent category is accepted above, but one that is present has to read by its own
        // rules. Here it lacks its title, and that refuses the whole portfolio.
        addRow("Portfolio unreadable category", port,
               with(portfolio(), "category", with(portfolioCategory(), "title", QJsonValue::Undefined)), false);
        addRow("Portfolio category not an object", port, with(portfolio(), "category", 3), false);

        const auto pack = reader<Combo>();
        RecordCase::addRequiredRows("Combo", pack, combo(),
                                    {"id",
                                     "photogId",
                                     "cover",
                                     "title",
                                     "price",
                                     "photoCount",
                                     "size",
                                     "draftCount",
                                     "draftFree",
                                     "finalCount",
                                     "isOfferClothing",
                                     "isOfferMake",
                                     "isOfferAlbum",
                                     "status",
                                     "readCount",
                                     "orderNum",
                                     "watermarkType",
                                     "watermarkOpacity",
                                     "statusCapture",
                                     "displayMode",
                                     "isPublic",
                                     "lastUpdateTime",
                                     "createTime"});
        // These nine keys must stay out of the required list above; a key in both would ask for
        // opposite results.
        for (const char *key :
             {"desc", "tips", "time", "duration", "address", "clothingNum", "watermark", "downEnable", "category"})
            addRow(QStringLiteral("Combo without ") + key, pack, with(combo(), key, QJsonValue::Undefined), true);
        // The number 128800 reads, the same digits as text do not: unlike createTime, price has no
        // text form.
        addRow("Combo price as text", pack, with(combo(), "price", "128800"), false);

        RecordCase::addRequiredRows("ComboSimple", reader<ComboSimple>(), comboSimple(),
                                    {"id", "title", "cover", "status", "price"});

        const auto preset = reader<PortfolioSetting>();
        RecordCase::addRequiredRows("PortfolioSetting", preset, portfolioSetting(), {"photogId", "statusCapture"});
        // watermarkType is not among the required keys, yet a value of the wrong type still
        // refuses the preset.
        addRow("PortfolioSetting type as text", preset, with(portfolioSetting(), "watermarkType", "1"), false);
        RecordCase::addRequiredRows("ComboSetting", reader<ComboSetting>(), comboSetting(),
                                    {"photogId", "statusCapture"});

        // The seven keys that both kinds of photo require; each call below adds the key that names
        // the photo's owner, portId or comboId.
        const QStringList photoKeys{"id", "url", "originalName", "size", "exif", "uploadTime", "orderNum"};
        RecordCase::addRequiredRows("PhotoPort", reader<PhotoPort>(), photoPort(), photoKeys + QStringList{"portId"});
        RecordCase::addRequiredRows("PhotoCombo", reader<PhotoCombo>(), photoCombo(),
                                    photoKeys + QStringList{"comboId"});
        // Starts from a PhotoPort sample, which has the shared keys, so the refusal rests on the
        // missing comboId. Without that rule a portfolio's photo could be read as a package's.
        addRow("PhotoCombo with a portfolio's key", reader<PhotoCombo>(),
               with(photoPort(), "comboId", QJsonValue::Undefined), false);
        // All of these are strings, so the type of the value is right and the refusal comes from
        // what the text holds: "[]" parses but is an array, "{" does not parse, and "\"text\"" is
        // a JSON string rather than an object.
        for (const char *exif : {"[]", "", "{", "\"text\""})
            addRow(QStringLiteral("PhotoPort exif ") + exif, reader<PhotoPort>(), with(photoPort(), "exif", exif),
                   false);
        // The opposite case: the content is a proper object, but it is not wrapped in a string.
        addRow("PhotoPort exif an object, not its text", reader<PhotoPort>(),
               with(photoPort(), "exif", QJsonObject{{"Make", "Canon"}}), false);
    }
    void readable() { RecordCase::runRow(); }

    void portfolioValues()
    {
        const auto full = Portfolio::fromJson(portfolio());
        QVERIFY(full);
        QCOMPARE(full->lastUpdateTime, 1702450000000LL); // numeric text
        QCOMPARE(full->createTime, 1702400000000LL);
        QCOMPARE(full->downEnable, 1);
        QVERIFY(full->category);
        // The arrow is only valid on a category that is set, which the check before this line
        // ensures.
        QCOMPARE(full->category->id, 3);
        QCOMPARE(full->category->title, QStringLiteral("婚纱"));
        QCOMPARE(full->watermark, QStringLiteral("http://img/image/watermark/1.png"));

        QJsonObject bare = portfolio();
        // Removes all four optional keys together, where the rows of readable_data() remove them
        // one at a time.
        for (const char *key : {"desc", "watermark", "downEnable", "category"})
            bare.remove(key);
        const auto plain = Portfolio::fromJson(bare);
        QVERIFY(plain);
        // An absent downEnable becomes 0, so later code cannot tell it from a 0 that was sent. The
        // other three fields stay unset instead.
        QCOMPARE(plain->downEnable, 0);
        QVERIFY(!plain->category);
        QVERIFY(!plain->watermark);
        QVERIFY(!plain->desc);
        // null reads like absent
        QCOMPARE(Portfolio::fromJson(with(portfolio(), "downEnable", QJsonValue::Null))->downEnable, 0);
    }

    void comboValues()
    {
        const auto c = Combo::fromJson(combo());
        QVERIFY(c);
        QCOMPARE(c->createTime, 1702400000000LL);
        QCOMPARE(c->price, 128800);
        QCOMPARE(c->clothingNum, 3);
        QVERIFY(!c->watermark); // null
        QCOMPARE(c->downEnable, 0);
        QCOMPARE(c->category->id, 5);
        const auto s = ComboSimple::fromJson(comboSimple());
        QCOMPARE(s->price, 128800);
        const auto preset = ComboSetting::fromJson(comboSetting());
        // The record itself is tested first in the chain, so the arrows are reached only when the
        // preset was read.
        QVERIFY(preset && !preset->watermark && !preset->watermarkType && !preset->watermarkOpacity);
    }

    void photoUploadTimeTextOrNumber()
    {
        const auto asNumber = PhotoPort::fromJson(photoPort());
        // The text has to spell the same time as the number in the photoPort() sample, because the
        // two results are compared with each other; change one and the other must follow.
        const auto asText = PhotoPort::fromJson(with(photoPort(), "uploadTime", "1702450000000"));
        QVERIFY(asNumber && asText);
        QCOMPARE(asText->uploadTime, asNumber->uploadTime);
        QCOMPARE(PhotoCombo::fromJson(photoCombo())->comboId, 21);
    }
};

QTEST_GUILESS_MAIN(TestCatalogRecords)
#include "tst_catalog_records.moc"
