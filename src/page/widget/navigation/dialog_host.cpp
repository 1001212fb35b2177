#include "page/widget/navigation/dialog_host.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

DialogHost::DialogHost(QWidget *content, const DialogOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_content(content)
    , m_options(options)
    , m_focusBefore(QApplication::focusWidget())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    content->setParent(this);
    content->installEventFilter(this);
    content->show();
}

void DialogHost::placeContent()
{
    if (!m_content)
        return;
    m_content->adjustSize();
    QSize size = m_content->size().boundedTo(this->size());
    // A floating frame the user has not moved stays centred when the window
    // changes its size; one dragged elsewhere stays there.
    if (m_options.centred || !m_placed || m_content->pos() == m_placedAt) {
        m_content->resize(size);
        m_placedAt = QPoint((width() - size.width()) / 2, (height() - size.height()) / 2);
        m_content->move(m_placedAt);
        m_placed = true;
    }
}

void DialogHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_options.barrier);
}

void DialogHost::mousePressEvent(QMouseEvent *event)
{
    // Reaches the host only outside the content.
    if (m_options.barrierDismissible)
        Q_EMIT dismissRequested();
    event->accept();
}

void DialogHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_options.escapeCloses) {
        Q_EMIT dismissRequested();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DialogHost::resizeEvent(QResizeEvent *)
{
    placeContent();
}

void DialogHost::hideEvent(QHideEvent *)
{
    // Left to Qt, a focus inside a hidden dialog moves on to the next control
    // of the page, which then wears a focus frame nobody asked for.
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus))
        return;
    if (m_focusBefore && m_focusBefore->isVisible() && !isAncestorOf(m_focusBefore))
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    else
        focus->clearFocus();
}

bool DialogHost::eventFilter(QObject *watched, QEvent *event)
{
    // Content that changes its size is centred again, a floating frame too
    // while it is where it was placed (one that grows once its data is in
    // would otherwise run out of the window at the bottom); a frame dragged
    // elsewhere keeps its place and only takes its new size.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        if (m_options.centred || m_content->pos() == m_placedAt)
            placeContent();
        else
            m_content->resize(m_content->sizeHint().boundedTo(size()));
    }
    return QWidget::eventFilter(watched, event);
}
