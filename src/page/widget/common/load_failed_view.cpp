/*
 * Builds a message with a retry button in one of two layouts, chosen once in the constructor. A
 * click on the button is only passed on as retryRequested; the owner has to start the load again.
 */
#include "page/widget/common/load_failed_view.h"

#include "page/widget/custom/text_button.h"
#include "widget/theme.h"

#include <QBoxLayout>
#include <QLabel>

LoadFailedView::LoadFailedView(const QString &text, Form form, QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(text, this))
    , m_retry(new TextButton(kRetryText, TextButton::Tone::Accent, this))
{
    setObjectName(form == Form::Page ? QStringLiteral("loadFailedPage") : QStringLiteral("loadFailedStrip"));
    m_text->setObjectName(QStringLiteral("loadFailedText"));
    // Otherwise the label would guess the format, and a message holding markup could be rendered
    // as rich text.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(Theme::font(form == Form::Page ? 15 : 13));
    m_text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::css(Theme::textMuted)));
    m_retry->setObjectName(QStringLiteral("retryButton"));
    m_retry->setUnderline(TextButton::Underline::Always);
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QAbstractButton::clicked, this, &LoadFailedView::retryRequested);

    if (form == Form::Page) {
        auto *column = new QVBoxLayout(this);
        // Stretches of 1 above and 2 below set the group higher than the middle: of 300 px to
        // spare, 100 go above it and 200 below.
        column->addStretch(1);
        column->addWidget(m_text, 0, Qt::AlignHCenter);
        column->addSpacing(8);
        column->addWidget(m_retry, 0, Qt::AlignHCenter);
        column->addStretch(2);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(32, 0, 32, 8);
        row->setSpacing(12);
        row->addWidget(m_text);
        row->addWidget(m_retry);
        row->addStretch(1);
    }
}

QString LoadFailedView::text() const
{
    return m_text->text();
}

void LoadFailedView::setText(const QString &text)
{
    m_text->setText(text);
}
