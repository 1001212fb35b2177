/*
 * Builds small pictures in memory, gives them the tags or damage a case needs, and checks what is
 * read back from the bytes: the tag map and its JSON, the star rating, the shooting time and the
 * size once turned upright. Most cases pass through an ExifMap, filled by getExifMap or by hand,
 * in which an absent value is nullopt and so differs from an empty string. The rating can come
 * from EXIF or from an XMP packet, and the rows fix which one decides. Bytes that are cut, broken
 * or no picture must give an absent result or leave the map as it was.
 */
#include "allocation_peak.h"
#include "hostile_pictures.h"
#include "image_fixtures.h"
#include "imaging/image_metadata.h"
#include "test_env.h"

#include <QCoroFuture>
#include <QJsonObject>
#include <QTest>

namespace {

using Fixture = ImageFixtures::Tags;

// Carries no EXIF and no XMP of its own, so a tag read from a photo built on it was put there by
// the test.
QByteArray smallJpeg()
{
    return ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(64, 48)));
}

// Declares the x and rdf prefixes but not xmp, so a description that uses xmp:Rating brings that
// declaration itself. Callers fill their own %1 before the text gets here, and arg() replaces
// every %1 in a text, so two descriptions are served by one call.
QString packetWith(const QString &description)
{
    return QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">%1</rdf:RDF></x:xmpmeta>")
        .arg(description);
}

} // namespace

// For a slot with a partner named with _data, Qt Test runs the partner first and then the slot
// once for each row, with QFETCH reading the columns by name.
class TestImageMetadata : public QObject
{
    Q_OBJECT

private slots:
    void exifValuesAsText()
    {
        const QByteArray photo = ImageFixtures::withExif(
            smallJpeg(), {
                             {QStringLiteral("Exif.Image.Make"), QStringLiteral("Canon  ")},
                             {QStringLiteral("Exif.Image.Model"), QStringLiteral("EOS R5")},
                             {QStringLiteral("Exif.Image.Software"), QStringLiteral("Firmware 1.8.1")},
                             {QStringLiteral("Exif.Photo.ExposureTime"), QStringLiteral("1/200")},
                             {QStringLiteral("Exif.Photo.FNumber"), QStringLiteral("28/10")},
                             {QStringLiteral("Exif.Photo.ISOSpeedRatings"), QStringLiteral("400")},
                             {QStringLiteral("Exif.Photo.DateTimeOriginal"), QStringLiteral("2023:05:01 12:34:56")},
                             {QStringLiteral("Exif.Image.Rating"), QStringLiteral("3")},
                             {QStringLiteral("Exif.Photo.PixelXDimension"), QStringLiteral("6000")},
                             {QStringLiteral("Exif.Photo.PixelYDimension"), QStringLiteral("4000")},
                         });
        const ExifMap map = getExifMap(photo);
        // Not a plain copy of what was written: the trailing spaces of "Canon  " are gone, 28/10
        // is reduced to 14/5, and PixelXDimension and PixelYDimension come out under
        // ExifImageWidth and ExifImageLength. Numbers stay text.
        const QJsonObject expected{
            {QStringLiteral("Make"), QStringLiteral("Canon")},
            {QStringLiteral("Model"), QStringLiteral("EOS R5")},
            {QStringLiteral("Software"), QStringLiteral("Firmware 1.8.1")},
            {QStringLiteral("ExposureTime"), QStringLiteral("1/200")},
            {QStringLiteral("FNumber"), QStringLiteral("14/5")},
            {QStringLiteral("ISOSpeedRatings"), QStringLiteral("400")},
            {QStringLiteral("DateTimeOriginal"), QStringLiteral("2023:05:01 12:34:56")},
            {QStringLiteral("Rating"), QStringLiteral("3")},
            {QStringLiteral("ExifImageWidth"), QStringLiteral("6000")},
            {QStringLiteral("ExifImageLength"), QStringLiteral("4000")},
        };
        QCOMPARE(map.toJson(), expected);
        // The JSON form must lose nothing, so that a map rebuilt from it equals the first.
        QCOMPARE(ExifMap::fromJson(map.toJson()), map);
    }

    void noExifGivesTenNulls_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("jpeg without exif") << smallJpeg();
        QTest::newRow("png") << ImageFixtures::png(ImageFixtures::photoLike(QSize(32, 32)));
        QTest::newRow("not a picture") << QByteArray("hello, this is text");
        QTest::newRow("empty") << QByteArray();
    }
    void noExifGivesTenNulls()
    {
        QFETCH(QByteArray, bytes);
        const ExifMap map = getExifMap(bytes);
        QVERIFY(map.isEmpty());
        const QJsonObject json = map.toJson();
        QCOMPARE(json.size(), 10);
        // For a key that is missing, QJsonObject::value() gives Undefined, whose isNull() is
        // false. This therefore demands keys written as null, and the size of 10 above rules out
        // extra ones.
        for (const QString &key : ExifMap::keys())
            QVERIFY2(json.value(key).isNull(), qPrintable(key));
        // The text sent to the service names every key.
        for (const QString &key : ExifMap::keys())
            QVERIFY(map.toJsonText().contains(QStringLiteral("\"%1\":null").arg(key)));
    }

    void xmpRating_data()
    {
        QTest::addColumn<QString>("packet");     // empty: no packet
        QTest::addColumn<QString>("exifRating"); // empty: no EXIF rating
        QTest::addColumn<QString>("expected");   // "-": absent

        const QString xmpNs = QStringLiteral(" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\"");
        // Three ratings compete here: the element's 4 beats both the attribute's 1 on the same
        // description and the 2 from EXIF.
        QTest::newRow("element") << packetWith(QStringLiteral("<rdf:Description%1 xmp:Rating=\"1\">"
                                                              "<xmp:Rating>4</xmp:Rating></rdf:Description>")
                                                   .arg(xmpNs))
                                 << "2"
                                 << "4";
        QTest::newRow("attribute") << packetWith(QStringLiteral("<rdf:Description%1 xmp:Rating=\"5\"/>").arg(xmpNs))
                                   << "2"
                                   << "5";
        // Only the first description is asked for the attribute, so the 5 on the second is not
        // used. The packet still decides: the EXIF rating 3 is removed rather than kept.
        QTest::newRow("first description without attribute")
            << packetWith(QStringLiteral("<rdf:Description/><rdf:Description%1 xmp:Rating=\"5\"/>").arg(xmpNs)) << "3"
            << "-";
        // The element is looked for beyond the first description, and before any attribute counts:
        // 2 from the second description beats 5 from the first.
        QTest::newRow("element wins over an earlier attribute")
            << packetWith(QStringLiteral("<rdf:Description%1 xmp:Rating=\"5\"/><rdf:Description%1>"
                                         "<xmp:Rating>2</xmp:Rating></rdf:Description>")
                              .arg(xmpNs))
            << ""
            << "2";
        // Both packet markers are there, but the description is never closed. A packet that fails
        // to parse must leave the rating from EXIF alone.
        QTest::newRow("broken xml keeps exif")
            << QStringLiteral("<x:xmpmeta><rdf:Description xmp:Rating=\"5\"></x:xmpmeta>") << "3"
            << "3";
        // Well-formed, yet with no description and no rating element, so unlike a description
        // without a rating it does not clear the 3.
        QTest::newRow("no description keeps exif")
            << QStringLiteral("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"></x:xmpmeta>") << "3"
            << "3";
        QTest::newRow("no packet") << QString() << "3"
                                   << "3";
    }
    void xmpRating()
    {
        QFETCH(QString, packet);
        QFETCH(QString, exifRating);
        QFETCH(QString, expected);
        QByteArray photo = smallJpeg();
        if (!exifRating.isEmpty())
            photo = ImageFixtures::withExif(photo, {{QStringLiteral("Exif.Image.Rating"), exifRating}});
        if (!packet.isEmpty())
            photo = ImageFixtures::withXmpPacket(photo, packet);
        const std::optional<QString> rating = getExifMap(photo).value(QStringLiteral("Rating"));
        if (expected == QLatin1String("-"))
            QCOMPARE(rating, std::nullopt);
        else
            QCOMPARE(rating, std::optional<QString>(expected));
    }

    void packetFoundAnywhereInTheBytes()
    {
        // A closing marker that never comes: nothing is parsed.
        ExifMap map;
        // A starting value of 1 tells the outcomes apart: still 1 means untouched, 5 means the
        // packet was applied, and nullopt would mean it was cleared.
        map.set(QStringLiteral("Rating"), QStringLiteral("1"));
        applyXmpRating("junk<x:xmpmeta><xmp:Rating>5</xmp:Rating></x:xmpme", map);
        QCOMPARE(map.value(QStringLiteral("Rating")), std::optional<QString>(QStringLiteral("1")));
        // The packet is found by its markers alone, with no JPEG structure around it and bytes
        // before it that are not valid UTF-8. The undeclared prefixes and the lack of a
        // description do not stop the rating element from being read.
        applyXmpRating("junk\xff\xd8<x:xmpmeta><xmp:Rating>5</xmp:Rating></x:xmpmeta>tail", map);
        QCOMPARE(map.value(QStringLiteral("Rating")), std::optional<QString>(QStringLiteral("5")));
    }

    void findIndexOf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("pattern");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("expected");
        QTest::newRow("at the start") << QByteArray("<x:xmpmeta>") << QByteArray("<x:xmpmeta") << 0 << 0;
        // The result counts from the beginning of the bytes, not from start: searching from 1
        // skips the match at 0 and gives 3.
        QTest::newRow("from start") << QByteArray("ab ab ab") << QByteArray("ab") << 1 << 3;
        // The match ends on the last byte, 4 + 12 = 16, so the last position where the pattern
        // still fits must be tried too.
        QTest::newRow("at the very end") << QByteArray("....</x:xmpmeta>") << QByteArray("</x:xmpmeta>") << 0 << 4;
        QTest::newRow("cut at the tail") << QByteArray("....<x:xmpme") << QByteArray("<x:xmpmeta") << 0 << -1;
        QTest::newRow("start past the end") << QByteArray("abc") << QByteArray("c") << 5 << -1;
        QTest::newRow("absent") << QByteArray("abc") << QByteArray("d") << 0 << -1;
    }
    void findIndexOf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, pattern);
        QFETCH(int, start);
        QFETCH(int, expected);
        // The leading :: is needed because this slot has the same name and would hide the free
        // function.
        QCOMPARE(::findIndexOf(bytes, pattern, start), qsizetype(expected));
    }

    void shootingTime_data()
    {
        QTest::addColumn<QString>("original"); // "-": absent
        QTest::addColumn<qint64>("expected");  // -1: absent
        // 2023-05-01 12:34:56 in Shanghai (the tests' time zone) is 04:34:56 UTC.
        QTest::newRow("date and time") << "2023:05:01 12:34:56" << qint64(1682915696000);
        QTest::newRow("date only") << "2023:05:01" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("absent") << "-" << qint64(-1);
        // Has the shape of a date and time, but month 0 and day 0 exist in no calendar, so it must
        // not become a timestamp.
        QTest::newRow("unset camera clock") << "0000:00:00 00:00:00" << qint64(-1);
        // A trailing offset makes the whole text refused, rather than being dropped and the rest
        // read as local time.
        QTest::newRow("three parts") << "2023:05:01 12:34:56 +08" << qint64(-1);
    }
    void shootingTime()
    {
        QFETCH(QString, original);
        QFETCH(qint64, expected);
        ExifMap exif;
        if (original != QLatin1String("-"))
            exif.set(QStringLiteral("DateTimeOriginal"), original);
        const std::optional<qint64> t = getShootingTime(exif);
        QCOMPARE(t, expected < 0 ? std::nullopt : std::optional<qint64>(expected));
    }

    void uprightSize_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("expected"); // empty: none
        const QByteArray jpeg = ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(30, 20)));
        QTest::newRow("jpeg") << jpeg << QSize(30, 20);
        // Orientation 6 is a quarter turn, so width and height swap; 3 in the next row is a half
        // turn and keeps them.
        QTest::newRow("jpeg turned right")
            << ImageFixtures::withExif(jpeg, {{QStringLiteral("Exif.Image.Orientation"), QStringLiteral("6")}})
            << QSize(20, 30);
        QTest::newRow("jpeg upside down")
            << ImageFixtures::withExif(jpeg, {{QStringLiteral("Exif.Image.Orientation"), QStringLiteral("3")}})
            << QSize(30, 20);
        QTest::newRow("png") << ImageFixtures::png(ImageFixtures::photoLike(QSize(7, 9))) << QSize(7, 9);
        QTest::newRow("text") << QByteArray("not a picture") << QSize();
        // From the headers the guard walked, never Qt's reader, which pays
        // for a chunk's claimed length before it looks at the size.
        QTest::newRow("png chunk of 687,868,256 bytes") << HostilePictures::pngWithLongChunk(687'868'256) << QSize();
        // Size alone does not refuse this one: the row below claims more pixels, 300 million
        // against 196 million, and is still measured.
        QTest::newRow("progressive 14000 x 14000 of 24 x 16")
            << HostilePictures::claimingSize(HostilePictures::jpeg(QSize(24, 16), HostilePictures::Coding::Progressive),
                                             {14000, 14000})
            << QSize();
        // Only measured, never decoded: a size past what a decoder takes is still known.
        QTest::newRow("20000 x 15000") << HostilePictures::claimingSize(jpeg, {20000, 15000}) << QSize(20000, 15000);
    }
    void uprightSize()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, expected);
        AllocationPeak peak;
        QCOMPARE(readUprightSize(bytes), expected.isEmpty() ? std::nullopt : std::optional<QSize>(expected));
        // 16 MiB is far below both the chunk's claimed 687,868,256 bytes and the 1.2 GB that 20000
        // x 15000 pixels take at four bytes each, so setting aside room for either fails the row.
        QVERIFY2(peak.bytes() < 16 * 1024 * 1024, qPrintable(QString::number(peak.bytes())));
    }

    void readsInTheImagingPool()
    {
        const QByteArray photo =
            ImageFixtures::withExif(smallJpeg(), {{QStringLiteral("Exif.Image.Make"), QStringLiteral("Nikon")}});
        // co_await needs a coroutine, which a void slot is not, so the lambda wraps the call in a
        // task for await() to finish. The bytes are a by-value parameter because parameters are
        // copied into the coroutine's frame, while captures stay in the lambda object.
        const ExifMap map =
            await([](QByteArray bytes) -> QCoro::Task<ExifMap> { co_return co_await getExifMapAsync(bytes); }(photo));
        QCOMPARE(map.value(QStringLiteral("Make")), std::optional<QString>(QStringLiteral("Nikon")));
    }
};

// Runs with a QCoreApplication, so nothing here may need a GUI application. The .moc include after
// it is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestImageMetadata)
#include "tst_image_metadata.moc"
