/*
 * Makes an unparented one-line edit box with its hint, length limit, height, font and margins set;
 * the caller places it in a dialog.
 */
#include "page/widget/project/project_text_box.h"

#include "page/widget/custom/fitted_line_edit.h"
#include "widget/theme.h"

#include <QLineEdit>

namespace ProjectTextBox {

QLineEdit *make(const QString &placeholder, int maxLength)
{
    auto *edit = new FittedLineEdit;
    edit->setPlaceholderText(placeholder);
    edit->setMaxLength(maxLength);
    edit->setFixedHeight(kHeight);
    edit->setFont(Theme::font(14));
    edit->setTextMargins(4, 0, 4, 0);
    return edit;
}

} // namespace ProjectTextBox
