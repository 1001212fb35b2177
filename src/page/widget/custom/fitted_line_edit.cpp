#include "page/widget/custom/fitted_line_edit.h"

#include <algorithm>

namespace {
// QLineEdit asks for this many 'x' of text room; the rest of its hint is
// margins, padding and frame, which the style sheet decides.
constexpr int kQtHintChars = 17;
} // namespace

FittedLineEdit::FittedLineEdit(QWidget *parent)
    : QLineEdit(parent)
{}

QSize FittedLineEdit::sizeHint() const
{
    QSize hint = QLineEdit::sizeHint();
    if (maxLength() > kMaxFittedLength)
        return hint;
    const QFontMetrics fm = fontMetrics();
    const int frame = hint.width() - fm.horizontalAdvance(QLatin1Char('x')) * kQtHintChars;
    // One pixel more for the cursor after the last character.
    const int text = fm.horizontalAdvance(QString(maxLength(), QChar(0x6C49))) + 1;
    hint.setWidth(std::max(hint.width(), frame + text));
    return hint;
}
