#pragma once

#include <QAbstractButton>

// The gallery's pick toggle: a circle of 17 px and, 6 px on, "已选" or "选择".
class PickToggle final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PickToggle)
public:
    explicit PickToggle(QWidget *parent = nullptr);
    void setPicked(bool picked);
    [[nodiscard]] bool picked() const { return m_picked; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_picked = false;
};
