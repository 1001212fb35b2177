#pragma once

#include "model/plan.h"

#include <QWidget>

class MenuFlyout;
class QAbstractButton;

// One plan of the selected day, 233 wide: the client's name and the time,
// the mobile number, the package and price, the payment, the status badge
// with the "more" menu, and the bound project (or the button that creates
// one). A click shows the plan; the secondary click and "more" open the menu
// (copy, edit, status, payment, delete). The card never changes its plan:
// changes go to the back end, and the schedule reloads on "planUpdated".
class PlanDetailItem final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanDetailItem)
public:
    static constexpr int kWidth = 233;

    explicit PlanDetailItem(const Plan &plan, QWidget *parent = nullptr);
    ~PlanDetailItem() override;

    [[nodiscard]] const Plan &plan() const { return m_plan; }
    // Shows another plan in place.
    void setPlan(const Plan &plan);
    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }
    // The bound project's button, or the one that creates a project (or none).
    [[nodiscard]] QAbstractButton *projectButton() const;
    [[nodiscard]] QAbstractButton *createButton() const;
    [[nodiscard]] QAbstractButton *moreButton() const { return m_more; }
    // The texts the card draws.
    [[nodiscard]] QString mobileText() const;
    [[nodiscard]] QString offerText() const; // empty when there is no such line
    [[nodiscard]] QString payText() const;

    // Opens the menu with its top-left corner at `pos` (card coordinates).
    void showRightMenu(const QPoint &pos);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();

    Plan m_plan;
    MenuFlyout *m_menu;
    QAbstractButton *m_more = nullptr;
    QAbstractButton *m_action = nullptr; // the bound project's button, or the one that creates one
    bool m_hovering = false;
    bool m_pressed = false;
};
