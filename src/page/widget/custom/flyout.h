#pragma once

#include <QColor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class FlyoutLayer;
class QKeyEvent;

// The raised surface a flyout shows its content on. It takes every press
// that lands on it, so only presses outside it reach the dismissing layer.
class FlyoutPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FlyoutPanel)
public:
    explicit FlyoutPanel(QWidget *parent = nullptr);

    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const { return m_content; }
    void setPadding(int padding);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

// A popup anchored at a widget or at a point, shown over the window as a
// full-window layer (see-through by default, or a dimming barrier such as
// kMenuBarrier for right-click menus). A press outside the popup and the Esc
// key close it. The layer is a child of the anchor's window, so it lives in
// the window like the dialog routes (nothing depends on the window system's
// popup handling) and keeps the window's focus rules.
//
// What the owner gives: the content (taken by the flyout), the barrier
// colour, the anchor. What it reports: opened() and closed(). An owner keeps
// one Flyout (the "flyout controller") and calls showAt/showAtPoint/close;
// deleting the Flyout closes it.
class Flyout : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Flyout)
public:
    enum class Placement
    {
        BelowLeft,
        BelowRight,
        AboveLeft,
        AboveRight,
        RightTop,
        LeftTop
    };

    // The barrier of right-click menus: black at 10 %.
    static constexpr QColor kMenuBarrier{0, 0, 0, 0x1A};
    static constexpr int kGap = 4;          // between anchor and popup
    static constexpr int kWindowMargin = 8; // the popup keeps off the window's edges

    explicit Flyout(QObject *parent = nullptr);
    ~Flyout() override;

    void setContent(QWidget *content);
    [[nodiscard]] QWidget *content() const;
    void setBarrierColor(const QColor &color) { m_barrier = color; }
    [[nodiscard]] QColor barrierColor() const { return m_barrier; }
    void setDismissOnOutsideClick(bool on) { m_dismissOnOutside = on; }
    void setPadding(int padding);

    // Next to `anchor`, flipping to the other side when there is no room.
    void showAt(QWidget *anchor, Placement placement = Placement::BelowLeft);
    // With its top-left corner at `pos`, a point in `reference`'s coordinates
    // (the pointer of a right-click), moved left or up when there is no room.
    void showAtPoint(QWidget *reference, const QPoint &pos);
    void close();
    [[nodiscard]] bool isOpen() const;

    [[nodiscard]] FlyoutPanel *panel() const { return m_panel; }
    // The full-window layer while open (the parent of every panel of this flyout).
    [[nodiscard]] QWidget *layer() const;

signals:
    void opened();
    void closed();

protected:
    // Runs before the popup is sized and placed (a menu builds its rows here).
    virtual void prepareToShow() {}
    // Runs as the popup closes (a menu drops its submenus here).
    virtual void aboutToClose() {}
    // Keys that reach the layer other than Esc; true when taken.
    virtual bool handleKey(QKeyEvent *event);
    // Puts a panel of this flyout at `topLeft` (layer coordinates), kept inside the layer.
    void placePanel(QWidget *panel, QPoint topLeft) const;

private:
    friend class FlyoutLayer;
    bool openOn(QWidget *window);
    void reveal();
    void layerGone();

    QPointer<FlyoutPanel> m_panel;
    QPointer<FlyoutLayer> m_layer;
    QPointer<QWidget> m_focusBefore;
    QColor m_barrier = Qt::transparent;
    bool m_dismissOnOutside = true;
    bool m_open = false;
};
