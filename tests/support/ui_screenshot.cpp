/*
 * Grabs widgets into PNG files, in a folder chosen from the environment. Queued events run before
 * each grab, so the picture shows the state they lead to.
 */
#include "ui_screenshot.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace {

QString save(const QPixmap &picture, const QString &name)
{
    // Set but empty counts as not set. With it set and no source folder known, `dir` is empty and
    // nothing is written.
    const bool docs = !qEnvironmentVariableIsEmpty("QYC_WRITE_DOCS");
    const QString dir = docs ? docsDir() : QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    if (dir.isEmpty())
        return {};
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return picture.save(path) ? path : QString();
}

} // namespace

QString saveScreenshot(QWidget *w, const QString &name)
{
    QCoreApplication::processEvents();
    return save(w->grab(), name);
}

QString saveScreenshotWithTip(QWidget *w, const QString &name)
{
    QCoreApplication::processEvents();
    QPixmap picture = w->grab();
    QPainter p(&picture);
    // The tip's screen position is turned into one within `w`: with `w` at (100, 100), a tip at
    // (130, 150) is drawn at (30, 50).
    for (QWidget *tip : QApplication::topLevelWidgets()) {
        if (tip->objectName() == QLatin1String("qtooltip_label") && tip->isVisible())
            p.drawPixmap(w->mapFromGlobal(tip->pos()), tip->grab());
    }
    // The painter has to let go of the pixmap before it is saved.
    p.end();
    return save(picture, name);
}

QString docsDir()
{
    const QString source = qEnvironmentVariable("QYC_SOURCE_DIR");
    return source.isEmpty() ? QString() : source + QStringLiteral("/docs");
}
