#include "filetools/plain_folder.h"

#include "filetools/safe_file_ops.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

QString plainFolderRefusal(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? QString() : QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return {};
    return S_ISLNK(st.st_mode) ? QStringLiteral("“%1”是一个链接，不能写入").arg(QDir(path).dirName())
                               : QStringLiteral("已有同名文件“%1”，无法创建文件夹").arg(QDir(path).dirName());
}

QString ensurePlainFolder(const QString &path)
{
    if (QString refusal = plainFolderRefusal(path); !refusal.isEmpty())
        return refusal;
    if (!QDir().mkpath(path))
        return QStringLiteral("无法创建文件夹“%1”").arg(QDir(path).dirName());
    // mkpath follows a link that took the folder's place meanwhile: look again.
    return plainFolderRefusal(path);
}

QString prepareOutputFolder(const QString &path)
{
    QString error = ensurePlainFolder(path);
    if (error.isEmpty())
        SafeFileOps::removeLeftovers(path);
    return error;
}
