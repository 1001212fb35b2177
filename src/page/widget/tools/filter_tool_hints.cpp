/*
 * Builds three small dialogs that accompany the split: a tip, the list of unmatched names and the
 * list of failed files. Each function fills a body widget, wraps it in a CommonDialog and returns
 * the handle of the opened route. The unmatched names stay linked to the controller while their
 * dialog is open, whereas the failures are copied once as text.
 */
#include "page/widget/tools/filter_tool_hints.h"

#include "controller/tools/filter_tool_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

using namespace ToolWidgets;

namespace FilterToolHints {

namespace {

// Makes a box tall enough for the given number of lines; longer text scrolls. With a line spacing
// of 18, ten lines give 180 + 16 = 196, where the 16 covers the 4 of padding above and below and
// leaves 8 for the document's own margin.
QPlainTextEdit *textBox(QWidget *parent, int lines)
{
    auto *box = new QPlainTextEdit(parent);
    box->setFont(Theme::font(13));
    box->setFixedHeight(box->fontMetrics().lineSpacing() * lines + 16);
    box->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; border-radius: 4px;"
                                      " padding: 4px; }")
                           .arg(Theme::css(Theme::surface), Theme::css(kNameColor)));
    return box;
}

} // namespace

RouteHandle openTips()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(28, 20, 28, 28);
    column->setSpacing(14);
    QLabel *first = Theme::label(QStringLiteral("你不一定需要这个工具！"),
                                 {.px = 15, .color = Theme::accent, .weight = QFont::Medium}, body);
    column->addWidget(first);
    QLabel *text =
        Theme::label(QStringLiteral("如果你已创建在线选片项目，或希望通过小程序线上选片，可在客户提交选片后，"
                                    "前往项目的「已选片」栏目直接分片。"),
                     {.color = Theme::textSecondary}, body);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignJustify);
    column->addWidget(text);
    column->addSpacing(10);
    auto *ok = new FilledButton(QStringLiteral("我知道了"), body);
    ok->setObjectName(QStringLiteral("tipsOk"));
    ok->setFixedHeight(36);
    column->addWidget(ok);
    auto *dialog = new CommonDialog({.width = 400, .height = 400, .title = QStringLiteral("温馨提示")}, body);
    dialog->setObjectName(QStringLiteral("filterTipsDialog"));
    // The button is made before the dialog that wraps it, so the connection has to wait until
    // here. With the dialog as context it ends when the dialog does.
    QObject::connect(ok, &QAbstractButton::clicked, dialog, [dialog] { CommonDialog::closeOf(dialog); });
    return CommonDialog::open(dialog);
}

// The controller must not be null here: the text and the count are read from it straight away.
RouteHandle openUnmatched(FilterToolController *controller)
{
    // The dialog may outlive the controller, so the handlers below check this guarded pointer and
    // do nothing once it is gone.
    QPointer<FilterToolController> c(controller);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(10);
    QPlainTextEdit *box = textBox(body, 10);
    box->setObjectName(QStringLiteral("unmatchedText"));
    box->setPlainText(controller->unmatchedText());
    // Connected after the box is filled, so that the initial text is not written back as an edit.
    // Later edits reach the controller at once, which the export relies on, as its button passes
    // no text.
    QObject::connect(box, &QPlainTextEdit::textChanged, body, [c, box] {
        if (c)
            c->setUnmatchedText(box->toPlainText());
    });
    column->addWidget(box);
    column->addWidget(Theme::label(QStringLiteral("· 检查是否选择了正确存放底片的文件夹"),
                                   {.px = 12, .color = Theme::textMuted}, body));
    column->addWidget(
        Theme::label(QStringLiteral("· 检查对应的JPG/RAW文件是否已丢失"), {.px = 12, .color = Theme::textMuted}, body));
    column->addSpacing(6);
    auto *save = new FilledButton(QStringLiteral("导出TXT"), body);
    save->setObjectName(QStringLiteral("exportTxt"));
    save->setFixedHeight(36);
    QObject::connect(save, &QAbstractButton::clicked, body, [c] {
        if (c)
            c->exportUnmatched();
    });
    column->addWidget(save);
    // The count in the title is taken at opening and does not follow edits in the box.
    auto *dialog = new CommonDialog(
        {.width = 340, .height = 500, .title = QStringLiteral("部分未匹配（%1）").arg(controller->unmatchedCount())},
        body);
    dialog->setObjectName(QStringLiteral("unmatchedDialog"));
    return CommonDialog::open(dialog);
}

// Reads the controller only while building, so no guarded pointer is needed; it must not be null.
// Failures added later do not appear in an open dialog.
RouteHandle openFailures(FilterToolController *controller)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 12, 20, 20);
    QPlainTextEdit *box = textBox(body, 12);
    box->setObjectName(QStringLiteral("failuresText"));
    box->setReadOnly(true);
    QStringList lines;
    // One line per file, the name and its reason joined by a full-width colon.
    for (const auto &[name, reason] : controller->failures())
        lines << name + QStringLiteral("：") + reason;
    box->setPlainText(lines.join(QLatin1Char('\n')));
    column->addWidget(box);
    column->addWidget(Theme::label(QStringLiteral("这些文件没有被改动，原文件仍在原处"),
                                   {.px = 12, .color = Theme::textMuted}, body));
    auto *dialog = new CommonDialog(
        {.width = 420, .height = 500, .title = QStringLiteral("未能分片（%1）").arg(controller->failures().size())},
        body);
    dialog->setObjectName(QStringLiteral("failuresDialog"));
    return CommonDialog::open(dialog);
}

} // namespace FilterToolHints
