/*
 * Shows a one-line field and a confirm button in a small dialog, then passes the shortened text to
 * a callback. The button and the Enter key both lead to the same confirm step, which leaves the
 * dialog open when nothing but blanks was typed.
 */
#include "page/widget/project/tag_input.h"

#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"

#include <QLineEdit>
#include <QVBoxLayout>

TagInput::TagInput(std::function<void(const QString &)> onConfirm, QWidget *parent)
    : QWidget(parent)
    , m_onConfirm(std::move(onConfirm))
    , m_edit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("tagInput"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    m_edit->setObjectName(QStringLiteral("tagEdit"));
    m_edit->setPlaceholderText(QStringLiteral("输入4字以内的标签"));
    // More can be typed than is kept; the cut to four comes at confirm.
    m_edit->setMaxLength(kMaxInputChars);
    m_edit->setFixedHeight(36);
    column->addWidget(m_edit);
    auto *ok = new FilledButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("confirmButton"));
    connect(ok, &QPushButton::clicked, this, &TagInput::confirm);
    connect(m_edit, &QLineEdit::returnPressed, this, &TagInput::confirm);
    column->addWidget(ok);
}

QString TagInput::cut(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    for (int taken = 0; taken < kMaxTagChars && end < trimmed.size(); ++taken) {
        // For "a😀bcd", `end` moves 1, 3, 4, 5, so "a😀bc" stays. A lone surrogate counts as one
        // character.
        const bool pair =
            trimmed.at(end).isHighSurrogate() && end + 1 < trimmed.size() && trimmed.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return trimmed.left(end);
}

void TagInput::confirm()
{
    const QString tag = cut(m_edit->text());
    if (tag.isEmpty())
        return;
    // Copied to a local so that the call after the close does not read a member of this widget.
    const auto onConfirm = m_onConfirm;
    CommonDialog::closeOf(this);
    if (onConfirm)
        onConfirm(tag);
}

void TagInput::open(std::function<void(const QString &)> onConfirm)
{
    auto *content = new TagInput(std::move(onConfirm));
    auto *dialog = new CommonDialog({.width = 300, .height = 300, .title = QStringLiteral("添加标签")}, content);
    CommonDialog::open(dialog);
    content->edit()->setFocus();
}
