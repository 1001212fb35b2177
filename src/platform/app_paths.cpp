/*
 * Resolves the configuration folder from the environment or the platform's standard location, and
 * sees to it that the folder exists before its path is used.
 */
#include "platform/app_paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace AppPaths {

QString configDir()
{
    QString dir = qEnvironmentVariable("QYC_CONFIG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    makePrivateDir(dir);
    return dir;
}

bool makePrivateDir(const QString &path)
{
    if (path.isEmpty())
        return false;
    const bool existed = QDir(path).exists();
    if (!existed && !QDir().mkpath(path))
        return false;
    // A folder that was already there keeps the permissions it has.
    if (!existed)
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

} // namespace AppPaths
