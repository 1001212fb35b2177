#include "filetools/plain_folder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

QString ensurePlainFolder(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return {};
        return S_ISLNK(st.st_mode) ? QStringLiteral("“%1”是一个链接，不能写入").arg(QDir(path).dirName())
                                   : QStringLiteral("已有同名文件“%1”，无法创建文件夹").arg(QDir(path).dirName());
    }
    if (errno != ENOENT)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!QDir().mkpath(path))
        return QStringLiteral("无法创建文件夹“%1”").arg(QDir(path).dirName());
    return {};
}
