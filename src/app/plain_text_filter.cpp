#include "app/plain_text_filter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>

PlainTextFilter::PlainTextFilter(QObject *parent)
    : QObject(parent)
{
    QCoreApplication::instance()->installEventFilter(this);
}

PlainTextFilter::~PlainTextFilter()
{
    if (auto *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool PlainTextFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Polish comes once per widget, before its first show or size hint; Qt's
    // tooltip label polishes itself in its constructor, before its first text.
    if (event->type() == QEvent::Polish) {
        if (auto *label = qobject_cast<QLabel *>(watched); label && label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
    return false;
}
