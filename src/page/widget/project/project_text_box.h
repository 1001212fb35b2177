#pragma once

#include <QString>

class QLineEdit;

// The one-line text box of the project dialogs: 40 high, a placeholder and a
// length limit (the box refuses what is typed past it), wide enough to show
// the longest text it takes.
namespace ProjectTextBox {

inline constexpr int kHeight = 40;

[[nodiscard]] QLineEdit *make(const QString &placeholder, int maxLength);

} // namespace ProjectTextBox
