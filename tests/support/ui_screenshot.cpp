#include "ui_screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString saveScreenshot(QWidget *w, const QString &name)
{
    QCoreApplication::processEvents();
    const bool docs = !qEnvironmentVariableIsEmpty("QYC_WRITE_DOCS");
    const QString dir = docs ? docsDir() : QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    if (dir.isEmpty())
        return {};
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return w->grab().save(path) ? path : QString();
}

QString docsDir()
{
    const QString source = qEnvironmentVariable("QYC_SOURCE_DIR");
    return source.isEmpty() ? QString() : source + QStringLiteral("/docs");
}
