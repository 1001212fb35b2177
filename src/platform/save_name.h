#pragma once

#include <QString>

// Suggested names of files the program saves, made from text a user or the
// service wrote (a portfolio's title). The save dialog shows the name and the
// user may change it, but it must stay a plain name in the chosen folder.
namespace SaveName {

// `name` with every path separator ("/" and "\") and control character
// replaced by "_", and a leading dot too (no hidden file); "_" for an empty name.
[[nodiscard]] QString sanitize(const QString &name);

} // namespace SaveName
