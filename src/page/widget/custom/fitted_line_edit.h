#pragma once

#include <QLineEdit>

// A one-line box that asks for room to show its longest text whole: as many
// Han characters (the widest it takes) as its length limit allows, so a
// dialog sized to its content never scrolls a name that is still allowed.
class FittedLineEdit final : public QLineEdit
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FittedLineEdit)
public:
    explicit FittedLineEdit(QWidget *parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;

    // Limits above this are no length a box is sized for.
    static constexpr int kMaxFittedLength = 64;
};
