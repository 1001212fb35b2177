/*
 * Lays out a titled body with a cancel and a confirm button, and turns the user's choice into a
 * single signal. Both buttons and the main Enter key go through decide(), where m_decided lets the
 * first answer out and drops later ones. Closing is left to whoever listens to the signal.
 */
#include "page/widget/navigation/confirm_dialog.h"

#include "page/widget/custom/buttons.h"
#include "widget/theme.h"

#include <QKeyEvent>
#include <QLabel>

ConfirmDialog::ConfirmDialog(const QString &title, const ViewUtil::ConfirmOptions &options, QWidget *parent)
    : ContentDialog(parent)
{
    setObjectName(QStringLiteral("confirmDialog"));
    // The buttons refuse the focus below, so the dialog itself must be able to hold it for key
    // presses to arrive here.
    setFocusPolicy(Qt::StrongFocus);
    setTitle(title, options.titleSize);
    // A given widget wins over the text; with neither, no body is set.
    if (options.contentWidget) {
        setBody(options.contentWidget);
    } else if (!options.content.isEmpty()) {
        auto *text = new QLabel;
        text->setWordWrap(true);
        // Letter spacing 0.9 and line height 1.5; a line break of the text stays one.
        text->setTextFormat(Qt::RichText);
        // Escaping comes first, otherwise the inserted <br> would be escaped too and show as text.
        // "a<b", a line break and "c" become "a&lt;b<br>c".
        const QString html = options.content.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
        text->setText(QStringLiteral("<div style=\"line-height:150%;\">%1</div>").arg(html));
        QFont f = Theme::font(14);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.9);
        text->setFont(f);
        text->setStyleSheet(QStringLiteral("color: rgba(255,255,255,0.8); background: transparent;"));
        setBody(text);
    }
    auto *cancel = new PlainButton(options.cancelText.isEmpty() ? QStringLiteral("再想想") : options.cancelText);
    auto *confirm = new FilledButton(options.confirmText.isEmpty() ? QStringLiteral("确定") : options.confirmText);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    cancel->setFixedHeight(40);
    confirm->setFixedHeight(38);
    for (QPushButton *b : {static_cast<QPushButton *>(cancel), static_cast<QPushButton *>(confirm)}) {
        b->setFont(Theme::font(15));
        // Enter belongs to the dialog, not to whichever button has the focus.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
    }
    connect(cancel, &QPushButton::clicked, this, [this] { decide(false); });
    connect(confirm, &QPushButton::clicked, this, [this] { decide(true); });
    addAction(cancel);
    addAction(confirm);
}

void ConfirmDialog::decide(bool confirmed)
{
    if (m_decided)
        return;
    // Set before the signal, so that a second answer arriving while listeners still run is dropped
    // as well.
    m_decided = true;
    Q_EMIT decided(confirmed);
}

void ConfirmDialog::keyPressEvent(QKeyEvent *event)
{
    // The main Enter key confirms; the number pad's does not.
    if (event->key() == Qt::Key_Return && !(event->modifiers() & Qt::KeypadModifier)) {
        decide(true);
        event->accept();
        return;
    }
    // The number pad's Enter arrives as Key_Enter and takes this path with the other keys.
    ContentDialog::keyPressEvent(event);
}
