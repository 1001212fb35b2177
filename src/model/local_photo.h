#pragma once

#include <QString>

#include <optional>

// A photo of a local folder in a picking run or a tool, with what the
// photographer noted on it.
struct LocalPhoto
{
    QString path;                  // the photo on disk
    std::optional<QString> tags;   // tag names joined by ","; absent when none
    std::optional<QString> remark; // absent when empty

    [[nodiscard]] QString fileName() const { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }
};
