#include "ui_screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString saveScreenshot(QWidget *w, const QString &name)
{
    QCoreApplication::processEvents();
    const bool docs = !qEnvironmentVariableIsEmpty("QYC_WRITE_DOCS");
    const QString dir = docs ? QStringLiteral(QYC_SOURCE_DIR "/docs")
                             : QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return w->grab().save(path) ? path : QString();
}
