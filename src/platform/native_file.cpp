/*
 * Turns file names from bytes into text and back, picks a readable form for display, and opens
 * regular files. pathText() writes a byte that is not UTF-8 as an escape, which pathBytes() turns
 * into that byte again. shownName() and shownPath() go back to the bytes and let readable() choose
 * the decoding, so their result is for showing, not for opening. readRegular() builds on
 * openInto(), and that on openRegular(), where the name is opened and checked.
 */
#include "platform/native_file.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace NativeFile {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // + the byte: U+DC80..U+DCFF

// The length of the well-formed UTF-8 sequence at `i`; 0 when none starts there.
int sequenceAt(const uchar *s, qsizetype n, qsizetype i)
{
    const uchar c = s[i];
    if (c < 0x80)
        return 1;
    int length = 0;
    uint code = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (i + length > n)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((s[i + k] & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits: E4 B8 AD starts as 4, becomes 0x138 and ends as U+4E2D.
        code = (code << 6) | (s[i + k] & 0x3F);
    }
    // ED B2 80 would spell U+DC80, which is an escape here; refused, its three bytes are escaped
    // one by one and come back unchanged.
    if (length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)))
        return 0; // overlong, or a surrogate written as UTF-8
    if (length == 4 && (code < 0x10000 || code > 0x10FFFF))
        return 0;
    return length;
}

bool isEscape(QChar c)
{
    return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

} // namespace

QString pathText(const QByteArray &native)
{
    const auto *s = reinterpret_cast<const uchar *>(native.constData());
    const qsizetype n = native.size();
    QString out;
    out.reserve(n);
    qsizetype run = 0; // start of the UTF-8 not yet appended
    for (qsizetype i = 0; i < n;) {
        const int length = sequenceAt(s, n, i);
        if (length > 0) {
            i += length;
            continue;
        }
        // For 61 FF 62 this appends "a", then U+DCFF, and leaves "b" for the end. The scan moves
        // on by one byte only, since the next may start a good sequence.
        out += QString::fromUtf8(native.constData() + run, i - run);
        out += QChar(char16_t(kEscapeBase + s[i]));
        run = ++i;
    }
    out += QString::fromUtf8(native.constData() + run, n - run);
    return out;
}

QByteArray pathBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    qsizetype run = 0; // start of the text not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Pairs are passed over before the escape test, as the low half of a real character can
        // lie in the escape range: U+1F480 is D83D DC80, and its second half would otherwise be
        // written as the byte 80.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i; // a pair: one character, written with the run
            continue;
        }
        if (!isEscape(c))
            continue;
        out += QStringView(text).mid(run, i - run).toUtf8();
        out += char(c.unicode() - kEscapeBase);
        run = i + 1;
    }
    out += QStringView(text).mid(run).toUtf8();
    return out;
}

QString readable(const QByteArray &name)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() is lazy: the conversion to QString runs it, so hasError() means something only
    // after this line.
    const QString text = utf8.decode(name);
    if (!utf8.hasError())
        return text;
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        const QString gbText = gb.decode(name);
        if (!gb.hasError() && !gbText.contains(QChar::ReplacementCharacter))
            return gbText;
    }
    return QString::fromUtf8(name);
}

QString shownName(const QString &pathText)
{
    return readable(pathBytes(pathText.mid(pathText.lastIndexOf(QLatin1Char('/')) + 1)));
}

QString shownPath(const QString &pathText)
{
    const qsizetype slash = pathText.lastIndexOf(QLatin1Char('/'));
    return readable(pathBytes(pathText.left(slash + 1))) + shownName(pathText);
}

Opened openRegular(int dirFd, const QByteArray &name, bool followLinks)
{
    Opened out;
    // Non-blocking: a FIFO opens at once here instead of waiting for a writer.
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
    const int fd = ::openat(dirFd, name.constData(), flags);
    if (fd < 0) {
        out.error = errno;
        // Other errors keep the default Failed, among them ELOOP while links are followed, where
        // the path has too many links to resolve.
        if (out.error == ENOENT)
            out.refusal = Refusal::Missing;
        else if ((out.error == ELOOP && !followLinks) || out.error == ENXIO) // a link; a socket
            out.refusal = Refusal::NotAFile;
        return out;
    }
    // The check is made on the open descriptor, so it holds for the very file read later, even if
    // the name is replaced meanwhile.
    if (::fstat(fd, &out.st) != 0) {
        out.error = errno;
        ::close(fd);
        return out;
    }
    if (!S_ISREG(out.st.st_mode)) {
        out.refusal = Refusal::NotAFile;
        ::close(fd);
        return out;
    }
    const int status = ::fcntl(fd, F_GETFL);
    if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        out.error = errno;
        ::close(fd);
        return out;
    }
    out.fd = fd;
    out.refusal = Refusal::None;
    return out;
}

bool openInto(QFile &file, const QByteArray &path, Refusal *refusal, int dirFd, bool followLinks)
{
    file.close();
    const Opened opened = openRegular(dirFd, path, followLinks);
    if (refusal)
        *refusal = opened.refusal;
    if (!opened.ok())
        return false;
    // AutoCloseHandle gives the descriptor to the QFile only once open() succeeds; on failure it
    // is still this function's to close.
    if (!file.open(opened.fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(opened.fd);
        if (refusal)
            *refusal = Refusal::Failed;
        return false;
    }
    return true;
}

std::optional<QByteArray> readRegular(const QByteArray &path, qint64 maxBytes, Refusal *refusal, int dirFd,
                                      bool followLinks)
{
    QFile file;
    if (!openInto(file, path, refusal, dirFd, followLinks))
        return std::nullopt;
    if (file.size() > maxBytes) {
        if (refusal)
            *refusal = Refusal::Failed;
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // Tested again after reading: the file may have grown since size(), and readAll() returns what
    // it got without reporting an error.
    if (file.error() != QFileDevice::NoError || bytes.size() > maxBytes) {
        if (refusal)
            *refusal = Refusal::Failed;
        return std::nullopt;
    }
    return bytes;
}

} // namespace NativeFile
