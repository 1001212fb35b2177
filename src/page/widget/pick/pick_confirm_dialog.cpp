/*
 * Fills the dialog's body from top to bottom with the question, one centred row for each line and
 * two buttons, and gathers the same words as plain strings for text(). submitLines() and
 * exportLines() make lines in the form the constructor takes. Cancelling closes the dialog here,
 * while confirming only emits a signal.
 */
#include "page/widget/pick/pick_confirm_dialog.h"

#include "page/widget/custom/buttons.h"
#include "page/widget/pick/pick_paint.h"
#include "widget/theme.h"

#include <QLabel>
#include <QVBoxLayout>

PickConfirmDialog::PickConfirmDialog(const QString &question, const QList<Line> &lines, const QString &confirmText,
                                     QWidget *parent)
    : CommonDialog({.width = 356, .height = 300, .showTitle = false}, new QWidget, parent)
{
    setObjectName(QStringLiteral("pickConfirmDialog"));
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(28, 28, 28, 24);
    column->setSpacing(10);
    QLabel *title = Theme::label(question, {.px = 17, .weight = QFont::Bold, .align = Qt::AlignCenter});
    title->setObjectName(QStringLiteral("pickConfirmQuestion"));
    column->addWidget(title);
    column->addSpacing(6);
    m_lines << question;
    for (const Line &line : lines) {
        auto *row = new QHBoxLayout;
        // The stretches on both sides centre the row, and without spacing the parts read as one
        // sentence; the gaps around a count are the spaces in its own text.
        row->setSpacing(0);
        row->addStretch(1);
        QString plain;
        for (const Part &part : line) {
            row->addWidget(
                Theme::label(part.text, {.px = 14, .color = part.green ? PickPaint::kPicked : Theme::textSecondary}));
            plain += part.text;
        }
        row->addStretch(1);
        column->addLayout(row);
        m_lines << plain;
    }
    column->addSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    auto *cancel = new PlainButton(QStringLiteral("继续选片"), body());
    cancel->setObjectName(QStringLiteral("pickConfirmCancel"));
    cancel->setFixedHeight(36);
    connect(cancel, &QAbstractButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    auto *confirm = new FilledButton(confirmText, body());
    confirm->setObjectName(QStringLiteral("pickConfirmButton"));
    confirm->setFixedHeight(36);
    connect(confirm, &QAbstractButton::clicked, this, &PickConfirmDialog::confirmed);
    m_confirm = confirm;
    buttons->addWidget(cancel, 1);
    buttons->addWidget(confirm, 1);
    column->addLayout(buttons);
}

QString PickConfirmDialog::text() const
{
    return m_lines.join(QLatin1Char('\n'));
}

// For 30 photos, 25 picks lead to a second line offering 5 more, 30 picks to the hint on adding
// photos, and 34 picks to a line with the 4 extra ones in green.
QList<PickConfirmDialog::Line> PickConfirmDialog::submitLines(qint64 basic, qint64 picked)
{
    QList<Line> lines;
    lines << Line{{QStringLiteral("项目可选照片 %1 张，当前已选").arg(basic)},
                  {QStringLiteral(" %1 ").arg(picked), true},
                  {QStringLiteral("张；")}};
    if (picked < basic)
        lines << Line{{QStringLiteral("还可继续选 %1 张").arg(basic - picked)}};
    else if (picked == basic)
        lines << Line{{QStringLiteral("需要加片请点击继续选片")}};
    else
        lines << Line{
            {QStringLiteral("加片")}, {QStringLiteral(" %1 ").arg(picked - basic), true}, {QStringLiteral("张")}};
    return lines;
}

QList<PickConfirmDialog::Line> PickConfirmDialog::exportLines(int picked)
{
    // There is no limit to compare with, so the second line is the same for any count, 0 included.
    return {Line{{QStringLiteral("当前已选")}, {QStringLiteral(" %1 ").arg(picked), true}, {QStringLiteral("张；")}},
            Line{{QStringLiteral("需要加片请点击继续选片")}}};
}
