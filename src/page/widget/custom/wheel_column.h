#pragma once

#include <QStringList>
#include <QWidget>

class QVariantAnimation;

// One scrolling wheel of a picker pop-up. The row in the middle of the column
// holds the selected item. The mouse wheel and a drag scroll it by whole rows,
// a click on a row scrolls that row into the middle, Up and Down (and the
// arrows shown while the pointer is over it) step one row, wrapping at the
// ends. A looping column continues from its first item after its last.
//
// Every choice of the user is reported once through selectedChanged, as soon
// as it is made; the scrolling that shows it is only drawn. Moves made by the
// pop-up itself (setItems, jumpTo) report nothing.
class WheelColumn final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WheelColumn)
public:
    static constexpr int kItemHeight = 40;

    explicit WheelColumn(QWidget *parent = nullptr);

    // Replaces the items and shows `selected` in the middle (clamped). Keeps
    // a running scroll when neither the items nor the selection change.
    void setItems(const QStringList &texts, int selected);
    void setLooping(bool looping) { m_looping = looping; }
    // The selected item drawn in the accent and not clickable (the date
    // columns); otherwise every item looks alike.
    void setMarkSelected(bool mark);

    void jumpTo(int index);

    [[nodiscard]] int selectedIndex() const { return m_selected; }
    [[nodiscard]] int count() const { return int(m_texts.size()); }
    [[nodiscard]] const QStringList &items() const { return m_texts; }
    [[nodiscard]] QString selectedText() const;
    [[nodiscard]] bool isLooping() const { return m_looping; }
    // The centre of the row that shows `offset` rows below the middle one.
    [[nodiscard]] QPoint rowCentre(int offset) const;

public slots:
    // Next item, or the first after the last (the forward arrow).
    void stepForward() { step(1, true); }
    // Previous item, or the last before the first (the backward arrow).
    void stepBackward() { step(-1, true); }

signals:
    void selectedChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    enum class Arrow
    {
        None,
        Backward,
        Forward
    };

    void step(int rows, bool wrap);
    // Scrolls to the virtual row `row` (any integer when looping) and
    // reports the item it shows if that is a new one.
    void choose(int row, bool animated);
    void scrollTo(double row, bool animated);
    void normalise();
    [[nodiscard]] int indexOfRow(int row) const;
    [[nodiscard]] double rowAt(double y) const;
    [[nodiscard]] Arrow arrowAt(const QPoint &pos) const;
    void paintArrow(QPainter &p, Arrow arrow) const;

    QStringList m_texts;
    int m_selected = -1;
    double m_position = 0; // the virtual row in the middle; fractional while scrolling
    int m_targetRow = 0;   // the virtual row a scroll is heading for
    bool m_looping = false;
    bool m_markSelected = false;
    QVariantAnimation *m_animation;

    int m_wheelRemainder = 0;
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPoint;
    double m_pressPosition = 0;
    int m_hoverY = -1;
};
