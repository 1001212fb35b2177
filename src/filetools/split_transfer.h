#pragma once

#include "filetools/safe_file_ops.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The name a split gives a copy, and the transfer of one matched file.

// A picked photo as the renaming reads it: its file name, tags and remark.
struct SplitRecord
{
    QString name;
    QString tags;
    QString remark;
};

namespace SplitRename {

// Keeps the ideographs U+4E00..U+9FA5, ASCII letters and digits, "，", "," and "。".
[[nodiscard]] QString clean(const QString &text);

// "_【tags】" when the trimmed tags are not empty, then "_remark" when the
// trimmed remark is not empty, each cleaned; empty when neither.
[[nodiscard]] QString suffix(const SplitRecord &record);

// The name of the copy of `fileName`: the first record (in list order) whose
// base name equals the file's and whose suffix is not empty renames it to
// base + suffix + "." + extension; otherwise the name stays. The suffix is
// cut so that the name fits 255 bytes of UTF-8, and a name that would not
// be a single safe folder entry falls back to `fileName`.
[[nodiscard]] QString targetName(const QString &fileName, const QList<SplitRecord> &records);

} // namespace SplitRename

enum class TransferMode
{
    Move = 1,
    Copy = 2
};

// Copies or moves `fileName` of `from` to `targetName` in `to`, never
// replacing an existing file. Both names are the file system's bytes and
// must be single folder entries. A move asks `check` whether `to` is still
// the folder the run writes in before the original goes.
[[nodiscard]] SafeFileOps::Result transferFile(const SafeFileOps::OpenFolder &from, const QByteArray &fileName,
                                               const SafeFileOps::OpenFolder &to, const QByteArray &targetName,
                                               TransferMode mode, const SafeFileOps::TargetCheck &check = {});

// The folder a split writes into: "已分片" inside the destination.
inline const QString kSplitFolderName = QStringLiteral("已分片");
