#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// The files chosen for upload that a pane already holds: a file whose name
// equals, exactly and with case, the original name of a loaded photo.
namespace UploadDuplicates {

struct Split
{
    QStringList remaining; // in the chosen order
    int duplicates = 0;    // each file once, however many photos bear its name
};

[[nodiscard]] Split filter(const QStringList &files, const QSet<QString> &loadedNames);

// "已为你过滤掉2张重复照片".
[[nodiscard]] QString notice(int duplicates);

} // namespace UploadDuplicates
