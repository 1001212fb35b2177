#pragma once

#include "widget/theme.h"

#include <QLabel>

// A fixed text of the sign-in page, as Theme::label shows it, measured once.
// A QLabel lays its text out three times for its size hints; the sign-in page
// is the first frame, and its texts never change after they are made
// (setText is not for this label), so the size is measured once. It paints
// as a QLabel does.
class LoginText final : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoginText)
public:
    LoginText(const QString &text, const Theme::LabelStyle &style, QWidget *parent);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] int flags() const;

    mutable QSize m_size; // invalid until measured
};
