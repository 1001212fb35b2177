#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// How the folder tools read a file name: its extension, its base name and
// whether it is a photo of the type a split looks for. Names are only ever
// compared with one another here, never turned into paths.
namespace FileNames {

// The text after the last "/" (what QFileInfo::fileName gives, without a stat).
[[nodiscard]] QString fileName(const QString &path);

// The text after the last "."; a name without "." is its own extension.
[[nodiscard]] QString extension(const QString &name);

// The split's base name: every occurrence of "." followed by the extension
// removed, so "x.jpg.jpg" gives "x" and "a.b.cr2" gives "a.b".
[[nodiscard]] QString splitBaseName(const QString &name);

// The delete tool's base name: the name without its last extension only, so
// "x.jpg.jpg" gives "x.jpg" and never stands for the unselected "x.jpg".
[[nodiscard]] QString stemOf(const QString &name);

// Target types of a split.
enum class TargetType
{
    Jpg = 1,
    Raw = 2
};
[[nodiscard]] QString typeLabel(TargetType type);

// "jpg", "jpeg", "png" and the camera raw extensions, without regard to case.
[[nodiscard]] bool isJpgExtension(QStringView extension);
[[nodiscard]] bool isRawExtension(QStringView extension);
[[nodiscard]] bool hasTargetType(const QString &name, TargetType type);

// Whether a name fits as one entry of a folder: not empty, not "." or "..",
// no "/" or NUL, at most 255 bytes (of UTF-8, for text).
[[nodiscard]] bool isSafeEntryName(const QString &name);
[[nodiscard]] bool isSafeEntryName(const QByteArray &name);
inline constexpr int kMaxNameBytes = 255;

// A folder entry's name as the file system gives it, for showing: UTF-8 as
// it is; other bytes (GBK names from a Windows zip, a card mounted without
// utf8) as GB18030 when they read as such, else with U+FFFD for what does
// not read. Not always the way back to the entry: keep its bytes to act on it.
[[nodiscard]] QString readableName(const QByteArray &name);
// Whether the bytes are UTF-8 that text gives back unchanged.
[[nodiscard]] bool isUtf8Name(const QByteArray &name);

} // namespace FileNames
