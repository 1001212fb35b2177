#pragma once

#include <QString>

// Makes sure `path` is a real folder the tools may write into: created with
// its missing parents when absent; refused when it is a file or a link (a
// link could lead the outputs out of the chosen folder). Gives the reason
// for the user when refused, empty when the folder is ready. Blocking.
[[nodiscard]] QString ensurePlainFolder(const QString &path);
