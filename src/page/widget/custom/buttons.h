#pragma once

#include <QPushButton>

// The two button looks of the program, painted from the theme: the filled
// (accent) button of a dialog's main action and the plain one beside it.
class FilledButton final : public QPushButton
{
    Q_OBJECT
public:
    explicit FilledButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class PlainButton final : public QPushButton
{
    Q_OBJECT
public:
    explicit PlainButton(const QString &text, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
