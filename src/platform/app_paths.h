#pragma once

#include <QString>

namespace AppPaths {

// The user's configuration folder of the program (created 0700 on first use).
// QYC_CONFIG_DIR overrides it, which tests and side-by-side runs rely on.
QString configDir();

// Creates `path` (and parents) readable by the owner only.
bool makePrivateDir(const QString &path);

} // namespace AppPaths
