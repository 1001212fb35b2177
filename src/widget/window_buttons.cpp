/*
 * Builds the frameless window's own buttons and the title bar that holds them. Each button is a
 * FrameButton, which only recolours its icon on hover; the clicks are handled by lambdas in
 * WindowButtons that act on window(), or on the popup layer in page mode. The maximise icon is
 * kept in step by an event filter on the containing window, attached anew whenever the buttons are
 * shown or reparented. MyTitleBar puts a drag strip or empty space to their left.
 */
#include "widget/window_buttons.h"

#include "iconfont/icon_font.h"
#include "page/widget/custom/popup_layer.h"
#include "widget/my_move_window.h"
#include "widget/theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace {

const QString kIconOpaque = QStringLiteral("#FFFFFF");
const QString kIconDimmed = QStringLiteral("rgba(255,255,255,0.5)");

// One 32x30 target with its icon centred: white while the pointer is over
// it, half transparent otherwise.
class FrameButton final : public QAbstractButton
{
public:
    FrameButton(IconNames icon, const QString &objectName, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(new IconFont(icon, WindowButtons::kIconSize, kIconDimmed, this))
    {
        setObjectName(objectName);
        setFixedSize(WindowButtons::kButtonWidth, WindowButtons::kButtonHeight);
        // Clicking a window button leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
        // The icon lies over the button's centre; letting the mouse through makes clicks there
        // reach the button.
        m_icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_icon->move((width() - m_icon->width()) / 2, (height() - m_icon->height()) / 2);
    }
    [[nodiscard]] IconFont *icon() const { return m_icon; }
    [[nodiscard]] bool hovered() const { return m_hovered; }

protected:
    // QAbstractButton requires this override; there is nothing to draw, as the icon is a child
    // widget.
    void paintEvent(QPaintEvent *) override {}
    void enterEvent(QEnterEvent *) override { setHovered(true); }
    void leaveEvent(QEvent *) override { setHovered(false); }

private:
    void setHovered(bool hovered)
    {
        m_hovered = hovered;
        m_icon->setColor(hovered ? kIconOpaque : kIconDimmed);
    }
    IconFont *m_icon;
    bool m_hovered = false;
};

} // namespace

WindowButtons::WindowButtons(bool pageMode, QWidget *parent)
    : QWidget(parent)
    , m_pageMode(pageMode)
{
    auto *row = new QHBoxLayout(this);
    // Three buttons make the row 4 + 3 * 32 + 4 = 104 pixels wide, the single one of page mode 40.
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(0);
    setFixedHeight(kRowHeight);

    if (!pageMode) {
        auto *minimize = new FrameButton(IconNames::zuixiaohua_windowsbeifen, QStringLiteral("minimizeButton"), this);
        minimize->setAccessibleName(QStringLiteral("最小化"));
        connect(minimize, &QAbstractButton::clicked, this, [this] {
            QWidget *w = window();
            w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
        });
        row->addWidget(minimize);

        auto *maximize = new FrameButton(IconNames::zuidahua_windows_2, QStringLiteral("maximizeButton"), this);
        maximize->setAccessibleName(QStringLiteral("最大化"));
        // Both pointers stay null in page mode, which is what turns off the window watching and
        // the icon updates.
        m_maximize = maximize;
        m_maximizeIcon = maximize->icon();
        connect(maximize, &QAbstractButton::clicked, this, [this] {
            QWidget *w = window();
            if (w->isMaximized())
                w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
            else
                w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            refreshMaximizeIcon();
        });
        row->addWidget(maximize);
        // Comes after m_maximizeIcon is set, because it also gives the icon its first state.
        watchWindow();
    }

    auto *close = new FrameButton(IconNames::guanbi_windowsbeifen, QStringLiteral("closeButton"), this);
    close->setAccessibleName(QStringLiteral("关闭"));
    connect(close, &QAbstractButton::clicked, this, [this] {
        if (!m_pageMode) {
            window()->close(); // refused by the frame: leads to the confirmation
            return;
        }
        // Without a root layer the click does nothing.
        if (PopupLayer *layer = PopupLayer::root())
            layer->closePageOf(this);
    });
    row->addWidget(close);
}

// The icon follows the window's state, whatever changed it: the buttons watch
// the window they are in, which is another once they are moved into a page.
void WindowButtons::watchWindow()
{
    // Before the buttons are placed in a window, window() is their topmost ancestor or this widget
    // itself, so the filter may first sit on the wrong one and has to move later.
    QWidget *w = window();
    if (w != m_watched) {
        // A QPointer, so a watched window that has since been destroyed reads as null and is
        // skipped.
        if (m_watched)
            m_watched->removeEventFilter(this);
        m_watched = w;
        w->installEventFilter(this);
    }
    refreshMaximizeIcon();
}

bool WindowButtons::event(QEvent *e)
{
    // Show is needed besides ParentChange: when an ancestor is moved to another window, only that
    // ancestor gets the ParentChange.
    if (m_maximize && (e->type() == QEvent::Show || e->type() == QEvent::ParentChange))
        watchWindow();
    return QWidget::event(e);
}

bool WindowButtons::eventFilter(QObject *watched, QEvent *e)
{
    // The event is only observed; the base class lets it go on to the window.
    if (watched == m_watched && e->type() == QEvent::WindowStateChange)
        refreshMaximizeIcon();
    return QWidget::eventFilter(watched, e);
}

void WindowButtons::refreshMaximizeIcon()
{
    if (!m_maximizeIcon)
        return;
    const bool maximized = window()->isMaximized();
    m_maximizeIcon->setName(maximized ? IconNames::zuidahua_windowsbeifen : IconNames::zuidahua_windows_2);
}

MyTitleBar::MyTitleBar(bool pageMode, bool dragStrip, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Strip or stretch, the left item takes all spare width and keeps the buttons at the right
    // edge.
    if (dragStrip)
        row->addWidget(new MyMoveWindow(this), 1);
    else
        row->addStretch(1);
    row->addWidget(new WindowButtons(pageMode, this), 0, Qt::AlignTop);
}
