#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The file work of a local picking run's import, for the imaging workers.
namespace LocalImport {

// The photo files directly in `folder` (no subfolders): names that pass
// CommonUtil::isValidJpgFile, files (or links to files) only, in the order
// of their names' code points (capitals before small letters). Full paths
// as NativeFile::pathText gives them: a name that is not UTF-8 is listed too.
[[nodiscard]] QStringList listFolder(const QString &folder);

// The same photos, each with the name the folder's listing shows for it
// (unique there: a name in GBK beside the same name in UTF-8 is numbered).
struct Listed
{
    QStringList paths;
    QStringList names;
    QString error; // why the folder could not be read (gone, or closed to this program)
};
[[nodiscard]] Listed listFolderNamed(const QString &folder);

// Code-point order of two names.
[[nodiscard]] bool codePointLess(const QString &a, const QString &b);

struct Rating
{
    bool readable = false;        // false: the file could not be read
    std::optional<qint64> rating; // absent when the rating text is no integer
};
// The star rating of the photo at `path` ("Rating" of its EXIF map, the XMP
// packet's when present; 0 without one). Reads a JPEG only up to its image
// data: the metadata lies before it.
[[nodiscard]] Rating readRating(const QString &path);

// Parses a rating text: "0" when absent, nothing when no decimal integer.
[[nodiscard]] std::optional<qint64> parseRating(const std::optional<QString> &text);

} // namespace LocalImport
