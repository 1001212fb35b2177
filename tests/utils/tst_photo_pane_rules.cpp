// The small rules of the photo panes: the picks' tag statistics, the
// duplicate filter before an upload and the cards' EXIF tooltip.
#include "utils/photo_texts.h"
#include "utils/pick_tags.h"
#include "utils/upload_duplicates.h"

#include <QTest>

using Tags = QList<std::optional<QString>>;
using Counts = QList<PickTags::Count>;

class TstPhotoPaneRules : public QObject
{
    Q_OBJECT

private slots:
    void tagStatistics_data()
    {
        QTest::addColumn<Tags>("tags");
        QTest::addColumn<Counts>("counts");
        // B is met first and stays first although A has the higher count; the result is not sorted
        // by number or name.
        QTest::newRow("in the order first met") << Tags{QStringLiteral("B,A"), QStringLiteral("A")}
                                                << Counts{{QStringLiteral("B"), 1}, {QStringLiteral("A"), 2}};
        QTest::newRow("twice in one pick counts twice")
            << Tags{QStringLiteral("A,A")} << Counts{{QStringLiteral("A"), 2}};
        // A leading blank makes another tag; nothing is trimmed.
        QTest::newRow("leading blank") << Tags{QStringLiteral("A, A")}
                                       << Counts{{QStringLiteral("A"), 1}, {QStringLiteral(" A"), 1}};
        QTest::newRow("trailing comma is an empty tag")
            << Tags{QStringLiteral("A,")} << Counts{{QStringLiteral("A"), 1}, {QString(), 1}};
        // An absent or empty text yields no tags at all, whereas the empty piece after a comma in
        // the row above counts as one.
        QTest::newRow("absent and empty") << Tags{std::nullopt, QString()} << Counts{};
    }
    void tagStatistics()
    {
        QFETCH(Tags, tags);
        QFETCH(Counts, counts);
        QCOMPARE(PickTags::statistics(tags), counts);
    }

    void filterShowsAPickOnceAndWithCase()
    {
        // The answer is a plain yes or no, so a pick with the tag twice is shown once, while the
        // statistics count it as 2.
        QVERIFY(PickTags::carries(QStringLiteral("A,A"), QStringLiteral("A")));
        QVERIFY(!PickTags::carries(QStringLiteral("a"), QStringLiteral("A")));
        // An absent text does not carry even the empty tag, in line with the statistics. "A," does
        // carry it.
        QVERIFY(!PickTags::carries(std::nullopt, QString()));
        QVERIFY(PickTags::carries(QStringLiteral("A,"), QString()));
    }

    void duplicates()
    {
        // The loaded photos are known by name alone, while the chosen files come as full paths, so
        // only the last part of a path is compared.
        const QSet<QString> loaded{QStringLiteral("a.jpg"), QStringLiteral("B.jpg")};
        const auto split = UploadDuplicates::filter({QStringLiteral("/x/a.jpg"), QStringLiteral("/y/b.jpg"),
                                                     QStringLiteral("/z/a.jpg"), QStringLiteral("/x/B.jpg")},
                                                    loaded);
        // By name exactly and with case; each chosen file counts once.
        QCOMPARE(split.remaining, QStringList{QStringLiteral("/y/b.jpg")});
        // Both files named a.jpg and B.jpg match, which makes 3. b.jpg differs from the loaded
        // B.jpg in case and stays in the upload.
        QCOMPARE(split.duplicates, 3);
        QCOMPARE(UploadDuplicates::notice(2), QStringLiteral("已为你过滤掉2张重复照片"));
    }

    void exifTooltip()
    {
        // The ISO value is a JSON number and the others are strings, so the tooltip has to turn
        // both kinds into text. Nothing here gives the aperture, and its line then says unknown
        // instead of being left out.
        const QJsonObject exif{{QStringLiteral("Model"), QStringLiteral("ILCE-7M4")},
                               {QStringLiteral("ExposureTime"), QStringLiteral("1/250")},
                               {QStringLiteral("ISOSpeedRatings"), 400}};
        QCOMPARE(PhotoTexts::exifTooltip(exif), QStringLiteral("设备：ILCE-7M4\n快门：1/250\n光圈：未知\nISO：400"));
        // An empty object still gives all four lines, so the tooltip keeps its shape for photos
        // without EXIF data.
        QCOMPARE(PhotoTexts::exifTooltip({}), QStringLiteral("设备：未知\n快门：未知\n光圈：未知\nISO：未知"));
    }
};

QTEST_GUILESS_MAIN(TstPhotoPaneRules)
#include "tst_photo_pane_rules.moc"
