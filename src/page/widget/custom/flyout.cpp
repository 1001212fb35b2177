/*
 * Shows a panel over a window by laying a child widget across all of it, which draws barrier and
 * shadow and catches the input. showAt() and showAtPoint() go the same way: openOn() finds or
 * makes the layer, a corner is chosen, placePanel() keeps the panel inside and reveal() shows it.
 * Flyout and layer point at each other and either may go first, so the one that goes clears the
 * other's pointer. The panel is a child of the layer and has to be taken out when it must outlive
 * it.
 */
#include "page/widget/custom/flyout.h"

#include "widget/theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kDefaultPadding = 12;
constexpr int kShadowSteps = 4;
} // namespace

// The full-window layer of an open flyout: paints the barrier and the
// panels' shadow, closes the flyout on a press outside its panels and on Esc.
class FlyoutLayer final : public QWidget
{
public:
    FlyoutLayer(Flyout *flyout, QWidget *window)
        : QWidget(window)
        , m_flyout(flyout)
    {
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::StrongFocus);
        setGeometry(window->rect());
        window->installEventFilter(this);
    }
    ~FlyoutLayer() override
    {
        // The window is going: keep the flyout's own panel out of the teardown.
        if (m_flyout)
            m_flyout->layerGone();
    }

    // Cleared by the flyout before it drops the layer, so that the layer's destructor makes no
    // call back.
    QPointer<Flyout> m_flyout;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_flyout)
            p.fillRect(rect(), m_flyout->barrierColor());
        p.setPen(Qt::NoPen);
        for (const QWidget *panel : findChildren<FlyoutPanel *>(Qt::FindDirectChildrenOnly)) {
            if (!panel->isVisible())
                continue;
            // Nested rounded rectangles, widest first, each a faint black: their overlap makes the
            // shadow darkest next to the panel. All are moved 2 pixels down, so the widest reaches
            // 2 above the panel, 4 to the sides and 6 below.
            for (int i = kShadowSteps; i > 0; --i) {
                p.setBrush(QColor(0, 0, 0, 0x12));
                const QRectF r = QRectF(panel->geometry()).adjusted(-i, -i + 2, i, i + 2);
                p.drawRoundedRect(r, Theme::kRadius + i, Theme::kRadius + i);
            }
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // Reaches the layer only outside the panels.
        event->accept();
        if (m_flyout && m_flyout->m_dismissOnOutside)
            m_flyout->close();
    }
    void mouseReleaseEvent(QMouseEvent *event) override { event->accept(); }
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!m_flyout)
            return;
        if (event->key() == Qt::Key_Escape) {
            m_flyout->close();
            return;
        }
        if (!m_flyout->handleKey(event))
            event->accept(); // nothing behind the layer gets keys while it is open
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            // Keep every panel inside the smaller window.
            if (m_flyout)
                for (QWidget *panel : findChildren<FlyoutPanel *>(Qt::FindDirectChildrenOnly))
                    m_flyout->placePanel(panel, panel->pos());
        }
        return QWidget::eventFilter(watched, event);
    }
};

FlyoutPanel::FlyoutPanel(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    column->setSpacing(0);
}

void FlyoutPanel::setContent(QWidget *content)
{
    // Without this check, setting the same widget again would delete it. Null leaves the panel
    // empty.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

void FlyoutPanel::setPadding(int padding)
{
    layout()->setContentsMargins(padding, padding, padding, padding);
}

void FlyoutPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::divider, Theme::kBorderWidth));
    p.setBrush(Theme::surfaceRaised);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius + 2, Theme::kRadius + 2);
}

void FlyoutPanel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void FlyoutPanel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

Flyout::Flyout(QObject *parent)
    : QObject(parent)
    , m_panel(new FlyoutPanel)
{
    m_panel->hide();
}

Flyout::~Flyout()
{
    // While a layer exists the panel is its child and goes with it; a panel without a layer has no
    // parent and is deleted here. Neither path emits closed().
    if (m_layer) {
        m_layer->m_flyout = nullptr;
        m_layer->hide();
        // Later: the press that led here may still be inside the layer.
        m_layer->deleteLater();
    } else {
        delete m_panel;
    }
}

void Flyout::setContent(QWidget *content)
{
    m_panel->setContent(content);
}

QWidget *Flyout::content() const
{
    return m_panel ? m_panel->content() : nullptr;
}

void Flyout::setPadding(int padding)
{
    m_panel->setPadding(padding);
}

QWidget *Flyout::layer() const
{
    return m_layer;
}

bool Flyout::isOpen() const
{
    return m_open;
}

// Called from the layer's destructor, before QWidget deletes the children. The rescued panel can
// be shown on a new layer later. aboutToClose() and closed() do not run on this path.
void Flyout::layerGone()
{
    m_layer = nullptr;
    if (m_panel) {
        m_panel->hide();
        m_panel->setParent(nullptr);
    }
    m_open = false;
}

bool Flyout::openOn(QWidget *window)
{
    if (!window || !m_panel)
        return false;
    // A layer belongs to one window, so another window needs a new one. The panel is detached
    // first, or it would be deleted with the old layer; the back pointer is cleared so that the
    // old layer's late destructor does not reset the state of the new one.
    if (m_layer && m_layer->parentWidget() != window) {
        m_panel->setParent(nullptr);
        m_layer->m_flyout = nullptr;
        m_layer->deleteLater();
        m_layer = nullptr;
    }
    if (!m_layer)
        m_layer = new FlyoutLayer(this, window);
    if (m_panel->parentWidget() != m_layer)
        m_panel->setParent(m_layer);
    // Recorded on a first opening only: when the flyout is already open, the focus may sit in the
    // layer itself.
    if (!m_open) {
        QWidget *focus = QApplication::focusWidget();
        m_focusBefore = (focus && focus->window() == window) ? focus : nullptr;
    }
    prepareToShow();
    m_layer->setGeometry(window->rect());
    m_panel->adjustSize();
    return true;
}

void Flyout::placePanel(QWidget *panel, QPoint topLeft) const
{
    const QWidget *area = panel->parentWidget();
    if (!area)
        return;
    QSize size = panel->sizeHint().expandedTo(panel->minimumSizeHint());
    size = size.boundedTo(area->size() - QSize(2 * kWindowMargin, 2 * kWindowMargin));
    panel->resize(size);
    // In a layer 800 wide, a panel 200 wide may start no further right than 800 - 200 - 8 = 592,
    // so a wish for 700 ends there. std::max keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    const int maxX = std::max(kWindowMargin, area->width() - size.width() - kWindowMargin);
    const int maxY = std::max(kWindowMargin, area->height() - size.height() - kWindowMargin);
    panel->move(std::clamp(topLeft.x(), kWindowMargin, maxX), std::clamp(topLeft.y(), kWindowMargin, maxY));
}

void Flyout::showAt(QWidget *anchor, Placement placement)
{
    if (!anchor || !openOn(anchor->window()))
        return;
    // The layer covers the window from its origin, so window coordinates serve as layer
    // coordinates.
    const QRect a(anchor->mapTo(anchor->window(), QPoint(0, 0)), anchor->size());
    const QSize s = m_panel->sizeHint();
    const QSize area = m_layer->size();
    const bool below = placement == Placement::BelowLeft || placement == Placement::BelowRight;
    const bool above = placement == Placement::AboveLeft || placement == Placement::AboveRight;
    QPoint at;
    if (below || above) {
        const bool alignRight = placement == Placement::BelowRight || placement == Placement::AboveRight;
        at.setX(alignRight ? a.right() + 1 - s.width() : a.left());
        const int underY = a.bottom() + 1 + kGap;
        const int overY = a.top() - kGap - s.height();
        const bool fitsUnder = underY + s.height() <= area.height() - kWindowMargin;
        const bool fitsOver = overY >= kWindowMargin;
        // The side asked for is left only when it has no room and the other has; if neither fits,
        // it stays and placePanel() pushes the panel inside. With a layer 600 high, a panel 200
        // high and an anchor from 500 to 529, underY is 534 and would end at 734, past 592, so the
        // panel goes to overY, 500 - 4 - 200 = 296.
        at.setY(below ? (fitsUnder || !fitsOver ? underY : overY) : (fitsOver || !fitsUnder ? overY : underY));
    } else {
        const int rightX = a.right() + 1 + kGap;
        const int leftX = a.left() - kGap - s.width();
        const bool fitsRight = rightX + s.width() <= area.width() - kWindowMargin;
        const bool fitsLeft = leftX >= kWindowMargin;
        const bool wantRight = placement == Placement::RightTop;
        // The same rule sideways. The top is level with the anchor's and is corrected only by
        // placePanel().
        at = QPoint(wantRight ? (fitsRight || !fitsLeft ? rightX : leftX) : (fitsLeft || !fitsRight ? leftX : rightX),
                    a.top());
    }
    placePanel(m_panel, at);
    reveal();
}

void Flyout::showAtPoint(QWidget *reference, const QPoint &pos)
{
    if (!reference || !openOn(reference->window()))
        return;
    const QPoint p = reference->mapTo(reference->window(), pos);
    const QSize s = m_panel->sizeHint();
    const QSize area = m_layer->size();
    QPoint at = p;
    // The panel's right edge goes to the point instead: in a layer 800 wide, a panel 200 wide
    // asked for at 650 would end at 850, past 792, and starts at 450.
    if (p.x() + s.width() > area.width() - kWindowMargin)
        at.setX(p.x() - s.width());
    if (p.y() + s.height() > area.height() - kWindowMargin)
        at.setY(p.y() - s.height());
    placePanel(m_panel, at);
    reveal();
}

void Flyout::reveal()
{
    const bool wasOpen = m_open;
    m_open = true;
    m_panel->show();
    m_layer->show();
    m_layer->raise();
    // Keys go to the widget with the focus, so without this Esc and handleKey() would not be
    // reached.
    m_layer->setFocus(Qt::OtherFocusReason);
    m_layer->update();
    if (!wasOpen)
        Q_EMIT opened();
}

void Flyout::close()
{
    if (!m_open)
        return;
    // Cleared first, so a close() made from aboutToClose() returns at once.
    m_open = false;
    aboutToClose();
    // Hidden, not deleted: the next opening in the same window uses it again.
    if (m_layer)
        m_layer->hide();
    if (m_focusBefore && m_focusBefore->isVisible())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    // Cleared before the signal: a slot may open the flyout again, and clearing afterwards would
    // lose the focus recorded then.
    m_focusBefore = nullptr;
    Q_EMIT closed();
}

bool Flyout::handleKey(QKeyEvent *)
{
    return false;
}
