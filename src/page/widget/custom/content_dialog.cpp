/*
 * Lays out and paints a dialog panel: a column with the title and body on top, and a row of
 * actions below it. The title and the action row start hidden and take no room until they are
 * given content. The panel grows with that content up to its maximum size, and the paint event
 * follows the layout by reading the action row's geometry.
 */
#include "page/widget/custom/content_dialog.h"

#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

ContentDialog::ContentDialog(QWidget *parent)
    : QWidget(parent)
    , m_title(Theme::label(QString(), {.px = 20, .weight = QFont::DemiBold, .wrap = true}, this))
    , m_column(new QVBoxLayout)
    , m_actionsBar(new QWidget(this))
    , m_actions(new QHBoxLayout(m_actionsBar))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_column->setContentsMargins(24, 24, 24, 20);
    m_column->setSpacing(12);
    m_title->setVisible(false);
    m_column->addWidget(m_title);
    outer->addLayout(m_column, 1);
    m_actions->setContentsMargins(24, 16, 24, 20);
    m_actions->setSpacing(8);
    m_actionsBar->setVisible(false);
    outer->addWidget(m_actionsBar);
    setMaximumSize(368, 756);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}

void ContentDialog::setTitle(const QString &title, qreal pointSize)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    if (pointSize > 0)
        m_title->setFont(Theme::font(int(pointSize), QFont::DemiBold));
    // A title that fits the widest dialog keeps one line: the dialog grows to
    // it rather than breaking its last character onto a second line.
    const QMargins margins = m_column->contentsMargins();
    // With the default sizes this is 368 - 24 - 24 = 320 px. It uses the maximum width at the time
    // of the call, so call setMaxSize before setTitle.
    const int room = maximumWidth() - margins.left() - margins.right();
    m_title->setMinimumWidth(qMin(m_title->fontMetrics().horizontalAdvance(title) + 1, room));
}

void ContentDialog::setBody(QWidget *body)
{
    // Deleted later, not at once, so a body can be replaced from a signal of one of its own
    // children.
    if (m_body)
        m_body->deleteLater();
    m_body = body;
    if (body)
        m_column->addWidget(body, 1);
}

void ContentDialog::addAction(QWidget *button)
{
    m_actionsBar->setVisible(true);
    // The equal stretch shares the row's width among the buttons.
    m_actions->addWidget(button, 1);
}

void ContentDialog::setMaxSize(const QSize &size)
{
    setMaximumSize(size);
}

void ContentDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QColor(0, 0, 0, 0x66));
    p.setBrush(Theme::surfaceRaised);
    p.drawRoundedRect(r, 8, 8);
    if (m_actionsBar->isVisible()) {
        // The action row sits on a darker band along the bottom.
        p.save();
        p.setClipRect(m_actionsBar->geometry());
        p.setBrush(Theme::surface);
        // The whole panel shape is drawn again under the clip, so the band gets the same rounded
        // bottom corners.
        p.drawRoundedRect(r, 8, 8);
        p.restore();
    }
}
