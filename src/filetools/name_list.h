#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The name-list text file: UTF-8, names separated by runs of ",", "，", CR
// and LF. The text between separators is one name exactly as written (not
// trimmed) but for the byte-order marks (U+FEFF) at its start, which no name
// keeps; nothing between two separators is no name. Writers join with a
// single LF, no mark, no final LF.
namespace NameList {

// Larger files are refused like unreadable ones: no list of names is that long.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// The names of `bytes`; the marks at the start of every name are dropped.
// Text that is not valid UTF-8 gives no names.
[[nodiscard]] QStringList parse(const QByteArray &bytes);

// Reads and parses a file; an unreadable, oversized or non-UTF-8 file, or
// one that is no regular file, gives no names. Blocking: call it from a worker.
[[nodiscard]] QStringList readFile(const QString &path);

// The file's bytes for `text` (names already joined by the caller, as an
// edited list is): UTF-8, with no mark at the start of any name, so the file
// never begins with one and parses back to the same names.
[[nodiscard]] QByteArray encode(const QString &text);
[[nodiscard]] QString join(const QStringList &names);

// Writes `text` to `path` through a temporary file renamed into place (the
// save dialog has asked before replacing). Blocking: call it from a worker.
bool writeFile(const QString &path, const QString &text, QString *error = nullptr);

} // namespace NameList
