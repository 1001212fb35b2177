// The exiv2 module: everything that calls exiv2, built as its own shared
// object and loaded by the program on first use (imaging/exiv2_support.cpp).
#include "imaging/exiv2_module.h"

#pragma GCC diagnostic ignored "-Wdeprecated-declarations" // 0.27 still uses std::auto_ptr
#include <QStringList>

#include <exiv2/exiv2.hpp>
#include <mutex>
#include <numeric>

namespace {

// Shared by all XMP toolkit calls through `lockXmp`; being global, it needs no pointer handed to
// the callback.
std::mutex g_xmpMutex;

void lockXmp(void *, bool lock)
{
    if (lock)
        g_xmpMutex.lock();
    else
        g_xmpMutex.unlock();
}

QString trimmedText(const std::string &s)
{
    // The explicit size keeps NULs inside the text from ending it early. Only those at the ends
    // are cut here, so "Canon" followed by two NULs and a space gives "Canon", and a field of
    // nothing but NULs gives an empty string.
    QString t = QString::fromUtf8(s.data(), qsizetype(s.size()));
    qsizetype end = t.size();
    while (end > 0 && (t.at(end - 1) == QChar(0) || t.at(end - 1).isSpace()))
        --end;
    qsizetype start = 0;
    while (start < end && (t.at(start) == QChar(0) || t.at(start).isSpace()))
        ++start;
    return t.mid(start, end - start);
}

// A ratio in lowest terms, "n/d"; a whole number when d is 1.
QString ratioText(qint64 n, qint64 d)
{
    // Kept as it stands, because no lowest terms exist: 5 over 0 reads "5/0".
    if (d == 0)
        return QStringLiteral("%1/0").arg(n);
    // The sign moves to the numerator, so 1 over -3 reads "-1/3" and the test for a denominator of
    // 1 also catches -1.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // For 10/1250 the divisor is 10, giving "1/125"; for 0/5 it is 5, giving 0 over 1 and so "0".
    const qint64 g = std::gcd(n, d);
    if (g > 1) {
        n /= g;
        d /= g;
    }
    return d == 1 ? QString::number(n) : QStringLiteral("%1/%2").arg(n).arg(d);
}

// Turns one tag into text by its stored type: text is trimmed, ratios are reduced, integers are
// written in decimal, and several components become a bracketed list.
std::optional<QString> printable(const Exiv2::Exifdatum &d)
{
    const Exiv2::Value &v = d.value();
    QStringList parts;
    switch (v.typeId()) {
    case Exiv2::asciiString:
    case Exiv2::comment:
        return trimmedText(v.toString());
    case Exiv2::unsignedRational:
        // Read from the typed value, since `toRational` gives signed 32-bit parts and a numerator
        // above 2147483647 would not fit.
        if (const auto *r = dynamic_cast<const Exiv2::URationalValue *>(&v)) {
            for (const auto &[n, den] : r->value_)
                parts << ratioText(n, den);
        }
        break;
    case Exiv2::signedRational:
        for (long i = 0; i < v.count(); ++i) {
            const Exiv2::Rational r = v.toRational(i);
            parts << ratioText(r.first, r.second);
        }
        break;
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        for (long i = 0; i < v.count(); ++i)
            parts << QString::number(qint64(v.toLong(i)));
        break;
    default:
        return trimmedText(v.toString());
    }
    // A numeric tag without components counts as present but blank, not as absent.
    if (parts.isEmpty())
        return QString();
    // One component stands alone, as "100"; two read "[100, 200]".
    return parts.size() == 1 ? parts.first() : QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

void ensureReady()
{
    static std::once_flag once;
    // The toolkit's set-up must not run twice or in two threads at once; a second caller waits
    // here until the first has finished.
    std::call_once(once, [] {
        // The program keeps no log; a broken tag is simply absent.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize(&lockXmp, nullptr);
    });
}

void read(QByteArrayView bytes, Exiv2Module::Read &out)
{
    ensureReady();
    if (bytes.isEmpty())
        return;
    try {
        auto image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(bytes.data()), long(bytes.size()));
        if (!image.get())
            return;
        image->readMetadata();
        const Exiv2::ExifData &exif = image->exifData();
        for (int i = 0; i < Exiv2Module::kTagCount; ++i) {
            // `values` shares its index with `kTags`, which is how the program later finds the key
            // that belongs to each value.
            const auto it = exif.findKey(Exiv2::ExifKey(Exiv2Module::kTags[i].exifKey));
            if (it != exif.end())
                out.values[i] = printable(*it);
        }
        const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (orientation != exif.end() && orientation->count() > 0) {
            const long o = orientation->toLong(0);
            // Anything outside 1..8 is taken as upright, so 0 and 9 both become 1.
            out.orientation = (o >= 1 && o <= 8) ? int(o) : 1;
        }
        // A copy, because `image` and its tags end with this function. The shared pointer
        // remembers how to delete the real type, so the program can hold it as plain `void`.
        if (!exif.empty())
            out.exif = std::make_shared<const Exiv2::ExifData>(exif);
        if (image->iccProfileDefined()) {
            const Exiv2::DataBuf *icc = image->iccProfile();
            // Copies the bytes out, as the buffer belongs to `image`.
            out.icc = QByteArray(reinterpret_cast<const char *>(icc->pData_), icc->size_);
        }
    } catch (const std::exception &) {
        // An unknown format or a damaged block: no tags.
    }
}

QByteArray carryInto(const QByteArray &jpeg, const void *sourceExif, int orientation, const QByteArray &icc, int width,
                     int height, bool pixelsTurned)
{
    ensureReady();
    try {
        auto image =
            Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
        if (!image.get())
            return jpeg;
        Exiv2::ExifData exif;
        // The pointer must be one that `read` stored in `Read::exif`, as nothing checks the type
        // here. Working on a copy leaves the source's block unchanged for further encodings.
        if (sourceExif)
            exif = *static_cast<const Exiv2::ExifData *>(sourceExif);
        if (!exif.empty()) {
            if (pixelsTurned && orientation != 1) {
                // Its thumbnail still shows the unturned picture.
                Exiv2::ExifThumb(exif).erase();
            }
            // Once the pixels are upright, the old orientation would make viewers turn them a
            // second time.
            if (pixelsTurned)
                exif["Exif.Image.Orientation"] = uint16_t(1);
            const std::pair<const char *, int> dimensions[] = {{"Exif.Photo.PixelXDimension", width},
                                                               {"Exif.Photo.PixelYDimension", height}};
            for (const auto &[key, value] : dimensions) {
                // Only size tags the source already had are updated; none are added.
                const auto it = exif.findKey(Exiv2::ExifKey(key));
                if (it != exif.end())
                    it->setValue(std::to_string(value));
            }
        }
        image->setExifData(exif);
        if (!icc.isEmpty()) {
            Exiv2::DataBuf profile(reinterpret_cast<const Exiv2::byte *>(icc.constData()), long(icc.size()));
            // False turns off exiv2's check of the profile, whose exception would end in the catch
            // below and cost the EXIF block as well.
            image->setIccProfile(profile, false);
        }
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        // Reading starts at the current position, so it is put back to the start to get the whole
        // file.
        io.seek(0, Exiv2::BasicIo::beg);
        const Exiv2::DataBuf written = io.read(long(io.size()));
        if (written.size_ <= 0)
            return jpeg;
        return QByteArray(reinterpret_cast<const char *>(written.pData_), written.size_);
    } catch (const std::exception &) {
        return jpeg; // better the picture without its tags than no picture
    }
}

// The functions stand in the order of `Entry`'s fields.
constexpr Exiv2Module::Entry kEntry{ensureReady, read, carryInto};

} // namespace

extern "C" __attribute__((visibility("default"))) const char qingyouce_exiv2_build_id[] = QYC_EXIV2_MODULE_ID;

// C linkage keeps the name unmangled, so that it can be found by the string in `kEntryName`.
extern "C" __attribute__((visibility("default"))) const Exiv2Module::Entry *qingyouce_exiv2_entry()
{
    return &kEntry;
}
