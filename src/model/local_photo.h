#pragma once

#include "platform/native_file.h"

#include <QString>

#include <optional>

// A photo of a local folder in a picking run or a tool, with what the
// photographer noted on it.
struct LocalPhoto
{
    QString path;                  // the photo on disk, as NativeFile::pathText gives it
    std::optional<QString> tags;   // tag names joined by ","; absent when none
    std::optional<QString> remark; // absent when empty
    // Read once when a picking run imports the folder: the star rating (absent
    // when the file's rating text is no integer) and the pick (1 picked).
    std::optional<qint64> rating;
    int selected = 0;
    // Its name as its folder's listing shows it: a name that is not UTF-8
    // read as GB18030, numbered when another entry reads the same.
    QString name;

    // Its name as shown: `name`, or read from the path when there is none.
    [[nodiscard]] QString fileName() const { return name.isEmpty() ? NativeFile::shownName(path) : name; }
};
