/*
 * Keeps a plain text editor within a character limit and fits its height to the number of visible
 * lines. Both happen in the textChanged handler: the text is trimmed first and measured
 * afterwards. Trimming changes the text and so triggers the handler again, which m_trimming stops
 * from trimming a second time.
 */
#include "page/widget/custom/multi_line_text_box.h"

#include "widget/theme.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {
constexpr int kPadding = 8;
}

MultiLineTextBox::MultiLineTextBox(int maxLength, int minLines, int maxLines, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_maxLength(maxLength)
    , m_minLines(minLines)
    , m_maxLines(std::max(minLines, maxLines))
{
    setFont(Theme::font(14));
    // Tab moves on to the next control instead of inserting a tab character.
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(kPadding / 2.0);
    // The look of the one-line boxes: a filled field, green round it while typing.
    setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: %1; color: %2; border: %3px solid transparent; "
                                 "border-radius: %4px; padding: 2px 4px; selection-background-color: %5; "
                                 "selection-color: %6; }"
                                 "QPlainTextEdit:focus { border-color: %5; }")
                      .arg(Theme::css(Theme::surface), Theme::css(Theme::textPrimary))
                      .arg(Theme::kBorderWidth)
                      .arg(Theme::kRadius)
                      .arg(Theme::css(Theme::accent), Theme::css(Theme::onAccent)));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Trimmed first, so that the height is taken from the text that stays.
        enforceLimit();
        fitHeight();
    });
    fitHeight();
}

void MultiLineTextBox::setText(const QString &text)
{
    // Cut at the end beforehand, so the trimming at the cursor in enforceLimit() has nothing to
    // remove.
    setPlainText(text.left(m_maxLength));
    moveCursor(QTextCursor::End);
}

void MultiLineTextBox::enforceLimit()
{
    if (m_trimming)
        return;
    const int over = int(toPlainText().size()) - m_maxLength;
    if (over <= 0)
        return;
    // The cursor stands after what was just typed or pasted: drop the end of
    // that, so the text around it stays whole.
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    // With a limit of 10, pasting "XYZW" after "abc" in "abcdefgh" gives 12 characters and the
    // cursor at 7. `over` is 2, so 5 to 7 is removed and "abcXYdefgh" remains.
    const int start = std::max(0, end - over);
    // removeSelectedText() emits textChanged, which calls enforceLimit() again before this call is
    // done.
    m_trimming = true;
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    setTextCursor(cursor);
    m_trimming = false;
}

void MultiLineTextBox::fitHeight()
{
    const QFontMetrics metrics(font());
    int lines = 0;
    // Wrapped lines count separately; a block without a layout, or not yet laid out, counts as
    // one.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    // With bounds of 4 and 10, 2 lines give a height for 4, 7 give 7, and 13 give 10 with
    // scrolling.
    lines = std::clamp(lines, m_minLines, m_maxLines);
    const int height = lines * metrics.lineSpacing() + kPadding + 2 * frameWidth() + kPadding;
    setFixedHeight(height);
    setVerticalScrollBarPolicy(lines >= m_maxLines ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}
