/*
 * Builds a dark viewer over the delete tool's photos: a title row with a floating selection
 * toggle, and below it a ViewerFrame with the large photo and the strip. The paths are copied from
 * the controller once, in the constructor, while the selection is read from it anew in refresh().
 * Arrows, keys and thumbnails go through showPhoto, which sets m_current before it updates the
 * frame and the toggle. m_current indexes the copied paths as well as the controller's photos, so
 * both must keep the same order.
 */
#include "page/tool_photo_gallery_page.h"

#include "controller/tools/delete_tool_controller.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/viewer_frame.h"
#include "page/widget/custom/zoom_image_view.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The 18 x 18 box of the top row: green with a check when selected.
class CheckMark final : public QWidget
{
public:
    explicit CheckMark(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(18, 18);
        // Clicks pass through to the ClickRow underneath, which holds the action.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setChecked(bool on)
    {
        m_on = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // One pixel is kept free on each side so that the 1.5 px outline, centred on the path, is
        // not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_on) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::accent);
            p.drawRoundedRect(box, 3, 3);
            p.setPen(QPen(Theme::onAccent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The points are fixed coordinates for the 18 x 18 size; another size would need other
            // points.
            p.drawPolyline(QPolygonF{{4.5, 9}, {7.5, 12}, {13.5, 5.5}});
        } else {
            p.setPen(QPen(Theme::textSecondary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(box, 3, 3);
        }
    }

private:
    bool m_on = false;
};

// A row that takes clicks.
class ClickRow final : public QWidget
{
public:
    explicit ClickRow(std::function<void()> onClick, QWidget *parent)
        : QWidget(parent)
        , m_onClick(std::move(onClick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Calling an empty std::function throws, hence the second test.
        if (event->button() == Qt::LeftButton && m_onClick)
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

ToolPhotoGalleryPage::ToolPhotoGalleryPage(DeleteToolController *controller, int startIndex, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_current(startIndex)
{
    setObjectName(QStringLiteral("toolPhotoGalleryPage"));
    // The keys reach keyPressEvent only while the page has focus; this policy lets it take focus
    // by click and Tab, and showEvent takes it at the start.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    QPalette pal = palette();
    // Window is the palette role that autoFillBackground paints with, so the page needs no
    // paintEvent.
    pal.setColor(QPalette::Window, QColor(0x0A, 0x0A, 0x0B));
    setPalette(pal);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(buildTopRow());
    ViewerFrame::Look look;
    look.arrow = {48, 72};
    look.arrowGlyph = 22;
    look.arrowMargin = 12;
    look.stripGap = 12;
    look.bottomGap = 16;
    look.ringDiameter = 0;
    look.strip.tileFill = Theme::surface;
    look.strip.fit = ViewerStrip::Fit::Cover;
    look.strip.frameWidth = 2;
    look.strip.currentFrame = Theme::textPrimary;
    m_frame = new ViewerFrame(
        look,
        [this](int i) {
            // value() gives an empty path for an index out of range, where at() would assert. The
            // path is looked up on each call, so the frame sees m_paths as filled further down.
            return ViewerPictures::Photo{m_paths.value(i), true, QSize()};
        },
        // Twice the view: sharp when zoomed in.
        [](QSize viewPx) { return viewPx * 2; },
        [this](int i) {
            return ViewerStrip::Thumb{m_paths.value(i), true};
        },
        this);
    m_zoom = m_frame->zoomView();
    m_zoom->setObjectName(QStringLiteral("galleryPhoto"));
    m_zoom->setFit(ZoomImageView::Fit::Contain);
    m_zoom->setZoomRange(kMinZoom, kMaxZoom);
    m_frame->strip()->setObjectName(QStringLiteral("thumbnailStrip"));
    connect(m_frame, &ViewerFrame::previousClicked, this, &ToolPhotoGalleryPage::previous);
    connect(m_frame, &ViewerFrame::nextClicked, this, &ToolPhotoGalleryPage::next);
    connect(m_frame->strip(), &ViewerStrip::tapped, this, &ToolPhotoGalleryPage::chooseThumbnail);
    column->addWidget(m_frame, 1);

    if (m_controller) {
        m_paths = m_controller->photoSources(); // what leads to each file, whatever its name
        // Comes after m_paths is filled, since the frame's callbacks look the paths up there.
        m_frame->setCount(int(m_paths.size()));
        // Selection changes come back through this signal, wherever they were made; toggleCurrent
        // itself redraws nothing.
        connect(m_controller, &Controller::changed, this, &ToolPhotoGalleryPage::refresh);
    }
    // With five photos a start index of 9 becomes 4 and -1 becomes 0. The inner max keeps the
    // upper bound at 0 for an empty list, as std::clamp needs low <= high; showPhoto then returns
    // at once.
    showPhoto(std::clamp(startIndex, 0, std::max(0, int(m_paths.size()) - 1)), true);
}

// The controller stays registered: it belongs to the delete page below.
ToolPhotoGalleryPage::~ToolPhotoGalleryPage() = default;

QWidget *ToolPhotoGalleryPage::buildTopRow()
{
    auto *row = new QWidget(this);
    row->setFixedHeight(WindowButtons::kRowHeight);
    auto *bar = new MyTitleBar(true, true, row);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    // The toggle is a child of the row but not in its layout: it floats over the title bar, and
    // refresh() sizes, centres and raises it.
    m_checkRow = new ClickRow([this] { toggleCurrent(); }, row);
    m_checkRow->setObjectName(QStringLiteral("checkRow"));
    auto *check = new QHBoxLayout(m_checkRow);
    check->setContentsMargins(8, 0, 8, 0);
    check->setSpacing(8);
    auto *mark = new CheckMark(m_checkRow);
    // Kept as a plain QWidget pointer because CheckMark is known only inside this source file;
    // refresh() casts it back.
    m_checkMark = mark;
    check->addWidget(mark);
    m_checkText = Theme::label(QString(), {}, m_checkRow);
    m_checkText->setObjectName(QStringLiteral("checkText"));
    // The labels let the mouse through like the check mark, so the whole row acts as one click
    // target.
    m_checkText->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->addWidget(m_checkText);
    QLabel *hint =
        Theme::label(QStringLiteral("（空格可快速勾选）"), {.px = 12, .color = Theme::textMuted}, m_checkRow);
    hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    check->addWidget(hint);
    return row;
}

ViewerStrip *ToolPhotoGalleryPage::strip() const
{
    return m_frame->strip();
}

QAbstractButton *ToolPhotoGalleryPage::previousButton() const
{
    return m_frame->previousButton();
}

QAbstractButton *ToolPhotoGalleryPage::nextButton() const
{
    return m_frame->nextButton();
}

// The one place that changes the current photo after construction. An index outside the list
// leaves photo, strip and toggle as they are.
void ToolPhotoGalleryPage::showPhoto(int index, bool resetZoom)
{
    const int count = int(m_paths.size());
    if (count == 0 || index < 0 || index >= count)
        return;
    m_current = index;
    m_frame->showPhoto(index, resetZoom);
    // Only steps and the first photo scroll the strip here; chooseThumbnail passes false and does
    // its own scroll to another alignment.
    if (resetZoom)
        strip()->scrollTo(index, ViewerStrip::Align::Visible);
    refresh();
}

void ToolPhotoGalleryPage::previous()
{
    // Stops at the first photo, with no wrap to the last; next() stops likewise at the other end:
    // with five photos, index 4 gives 5 < 5 and nothing happens.
    if (m_current > 0)
        showPhoto(m_current - 1, true);
}

void ToolPhotoGalleryPage::next()
{
    if (m_current + 1 < m_paths.size())
        showPhoto(m_current + 1, true);
}

void ToolPhotoGalleryPage::toggleCurrent()
{
    // The QPointer turns null when the controller is destroyed; the toggle then does nothing and
    // refresh() shows the photo as not selected.
    if (m_controller)
        m_controller->select(m_current);
}

void ToolPhotoGalleryPage::chooseThumbnail(int index)
{
    showPhoto(index, false);
    // The chosen thumbnail slides to the strip's start.
    strip()->scrollTo(index, ViewerStrip::Align::Start, true);
}

void ToolPhotoGalleryPage::refresh()
{
    const bool selected = m_controller && m_controller->isSelected(m_current);
    // The static cast holds because buildTopRow stores nothing but a CheckMark here. CheckMark has
    // no Q_OBJECT, so qobject_cast is not available for it.
    static_cast<CheckMark *>(m_checkMark)->setChecked(selected);
    m_checkText->setText(selected ? QStringLiteral("已选") : QStringLiteral("选择"));
    // The new text can change the width, and no layout resizes this row, so it must be fitted
    // before it is centred: 200 px wide in a 1000 px page puts it at x = 400.
    m_checkRow->adjustSize();
    m_checkRow->move((width() - m_checkRow->width()) / 2, (WindowButtons::kRowHeight - m_checkRow->height()) / 2);
    m_checkRow->raise();
}

void ToolPhotoGalleryPage::keyPressEvent(QKeyEvent *event)
{
    // Acts on the press and on every repeat while the key is held; one action per event.
    switch (event->key()) {
    case Qt::Key_Escape:
        if (Navigator *nav = Navigator::root())
            nav->popRouteOf(this);
        break;
    case Qt::Key_Left:
        previous();
        break;
    case Qt::Key_Right:
        next();
        break;
    case Qt::Key_Space:
        toggleCurrent();
        break;
    default:
        // The base class ignores the event, which lets the parent have the key; returning here
        // skips the accept() below.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ToolPhotoGalleryPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The toggle's centre depends on the page's width, so it is placed again on each resize.
    refresh();
}

void ToolPhotoGalleryPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setFocus();
}
