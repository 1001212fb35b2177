/*
 * Checks that PhotoDraft and PhotoFinal refuse broken JSON, give the right field values and
 * survive being written and read again. The rows of reading_data() pass through checkRow(), which
 * alters one key of a sample that must read unaltered. The other slots start from the same samples
 * and follow a record further: into its fields, through toJson and back, and, for a draft, into a
 * QVariant and out again.
 */
#include "model/photo_draft.h"
#include "model/photo_final.h"
#include "record_table.h"
#include "sample_json.h"

#include <QTest>

using namespace RecordTable;

class TestPhotoRecords : public QObject
{
    Q_OBJECT
private slots:
    void reading_data()
    {
        addColumns();
        const Reader draft = readerOf<PhotoDraft>();
        const QJsonObject d = SampleJson::draft();
        addRow("PhotoDraft: url missing", draft, d, "url", kRemoved, false);
        // Whether null is allowed depends on the key: score refuses it, while selectTime and
        // selectUser below accept it.
        addRow("PhotoDraft: score null", draft, d, "score", QJsonValue::Null, false);
        // exif is a string whose text must itself be a JSON object. These rows break that in turn:
        // text that is no JSON, text of an array, an object that is not text, and no value at all.
        addRow("PhotoDraft: exif not JSON", draft, d, "exif", "Canon EOS R5", false);
        addRow("PhotoDraft: exif an array's text", draft, d, "exif", "[1,2]", false);
        addRow("PhotoDraft: exif an object, not text", draft, d, "exif", QJsonObject{{"Make", "Canon"}}, false);
        addRow("PhotoDraft: exif missing", draft, d, "exif", kRemoved, false);
        addRow("PhotoDraft: uploadTime as text", draft, d, "uploadTime", "1717000000000", true);
        addRow("PhotoDraft: uploadTime not numeric", draft, d, "uploadTime", "今天", false);
        addRow("PhotoDraft: selectTime null", draft, d, "selectTime", QJsonValue::Null, true);
        addRow("PhotoDraft: selectUser null", draft, d, "selectUser", QJsonValue::Null, true);
        // A null user is fine, but a user object with nothing beyond an id refuses the whole
        // draft.
        addRow("PhotoDraft: selectUser broken", draft, d, "selectUser", QJsonObject{{"id", 1}}, false);
        addRow("PhotoDraft: shootingTime ignored", draft, d, "shootingTime", "unknown", true);
        addRow("PhotoDraft: remark absent", draft, d, "remark", kRemoved, true);

        const Reader final = readerOf<PhotoFinal>();
        const QJsonObject f = SampleJson::finalPhoto();
        addRow("PhotoFinal: originalName missing", final, f, "originalName", kRemoved, false);
        addRow("PhotoFinal: exif broken", final, f, "exif", "{", false);
        // The number 5 is no remark text, and the record still reads, so PhotoFinal does not check
        // this key's type.
        addRow("PhotoFinal: remark ignored", final, f, "remark", 5, true);
        addRow("PhotoFinal: uploadTime as number", final, f, "uploadTime", qint64(1718100000000), true);
    }
    void reading() { checkRow(); }

    void draftValues()
    {
        const auto d = PhotoDraft::fromJson(SampleJson::draft());
        QVERIFY(d);
        QCOMPARE(d->exif.value(QStringLiteral("Model")).toString(), QStringLiteral("EOS R5"));
        QCOMPARE(d->exif.value(QStringLiteral("ISO")).toInt(), 100);
        // Comparing optionals makes an unset time fail the test without being dereferenced.
        QCOMPARE(d->selectTime, std::optional<qint64>(1718000000000));
        QVERIFY(d->selectUser);
        QCOMPARE(d->selectUser->nickname, QStringLiteral("林小满"));
        QVERIFY(d->isPicked());

        QJsonObject atDesk = SampleJson::draft();
        atDesk.remove(QStringLiteral("selectUser"));
        // An empty object is valid exif and gives an empty result, whereas a missing exif key
        // refuses the draft.
        atDesk.insert(QStringLiteral("exif"), QStringLiteral("{}"));
        const auto e = PhotoDraft::fromJson(atDesk);
        QVERIFY(e);
        QVERIFY(!e->selectUser);
        QVERIFY(e->exif.isEmpty());
    }

    // What toJson writes reads back as the same record, "exif" as text again.
    void roundTrip()
    {
        const auto d = PhotoDraft::fromJson(SampleJson::draft());
        QVERIFY(d);
        const QJsonObject j = d->toJson();
        QVERIFY(j.value(QStringLiteral("exif")).isString());
        const auto again = PhotoDraft::fromJson(j);
        QVERIFY(again);
        // Both sides are written forms, so this says nothing about sample keys that the reader
        // skips.
        QCOMPARE(again->toJson(), j);

        const auto f = PhotoFinal::fromJson(SampleJson::finalPhoto());
        QVERIFY(f);
        QCOMPARE(f->uploadTime, 1718100000000);
        QCOMPARE(PhotoFinal::fromJson(f->toJson())->toJson(), f->toJson());
    }

    // Drafts travel through the event bus inside a QVariant.
    void draftTravelsInAVariant()
    {
        const auto d = PhotoDraft::fromJson(SampleJson::draft());
        QVERIFY(d);
        const QVariantMap arg{{QStringLiteral("projectId"), 7}, {QStringLiteral("photo"), QVariant::fromValue(*d)}};
        const QVariant v = arg;
        // value<PhotoDraft>() returns a default draft when the variant holds something else, so
        // the fields have to be compared to show that the photo arrived.
        const auto back = v.toMap().value(QStringLiteral("photo")).value<PhotoDraft>();
        QCOMPARE(back.id, d->id);
        QCOMPARE(back.url, d->url);
    }
};

QTEST_GUILESS_MAIN(TestPhotoRecords)
#include "tst_photo_records.moc"
