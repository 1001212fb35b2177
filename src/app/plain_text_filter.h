#pragma once

#include <QObject>

// Makes every label of the program plain text unless the code that writes its
// markup says otherwise: a QLabel left at Qt::AutoText (QLabel's default, and
// that of Qt's own tooltip) reads any text whose first line looks like a tag
// as HTML, and loads each <img src> it names (any local path, a FIFO, a data
// address) on the UI thread while it lays the text out. A client's nickname,
// a photo's camera model or a file's name would then be markup.
//
// Installed on the application by the composition root, it turns such a
// label to Qt::PlainText when it is polished: before it is first shown or
// measured, and for Qt's tooltip before it takes its first text (so every
// tooltip, whether a widget's, an item view's or one shown by QToolTip, is
// plain). A label of the program's own markup sets Qt::RichText itself and is
// left alone; outside text embedded there is escaped (QString::toHtmlEscaped).
class PlainTextFilter final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlainTextFilter)
public:
    explicit PlainTextFilter(QObject *parent = nullptr);
    // Installed on the application while it lives.
    ~PlainTextFilter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
