/*
 * Shows the controller's photos as a tiled list, draws the tiles itself and turns mouse presses
 * into selecting, previewing or a menu. Names and paths flow from the controller through reload()
 * into the model, and the delegate reads them back while painting, together with thumbnails from
 * the shared cache and the selected state from the controller. Presses skip the view's own
 * selection: press() finds the row and passes it to the tap resolver or the menu. A row number is
 * the common key between model, controller and taps, so the lists must keep the same order.
 */
#include "page/widget/tools/delete_tool_grid.h"

#include "controller/tools/delete_tool_controller.h"
#include "filetools/file_names.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/tools/tile_tap_resolver.h"
#include "page/widget/tools/tool_thumbs.h"
#include "page/widget/tools/tool_widgets.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// One photo: the picture whole in its square, the name below; a white
// border under the pointer, a dark layer with a green check when selected.
class PhotoItemDelegate final : public QStyledItemDelegate
{
public:
    PhotoItemDelegate(QListView *view, DeleteToolController *controller, ToolThumbs *thumbs)
        : QStyledItemDelegate(view)
        , m_view(view)
        , m_controller(controller)
        , m_thumbs(thumbs)
    {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // 200 x 240, less than the 220 x 280 grid cell, which leaves the gaps between tiles.
        return {DeleteToolGrid::kTile, DeleteToolGrid::kTile + DeleteToolGrid::kNameHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRect square(option.rect.topLeft(), QSize(DeleteToolGrid::kTile, DeleteToolGrid::kTile));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->fillRect(square, Theme::surface);
        const QString path = index.data(ToolPhotoModel::PathRole).toString();
        // Asked for in device pixels to stay sharp: at a ratio of 1.5 the 200 tile requests 300.
        // While the image is null the tile shows just its surface colour.
        const QImage thumb = m_thumbs->image(path, int(DeleteToolGrid::kTile * m_view->devicePixelRatioF()));
        if (!thumb.isNull()) {
            // A 300 x 200 thumbnail is fitted to 200 x 133 and starts 33 below the top of the
            // square.
            const QSize fitted = thumb.size().scaled(square.size(), Qt::KeepAspectRatio);
            const QPoint at(square.left() + (square.width() - fitted.width()) / 2,
                            square.top() + (square.height() - fitted.height()) / 2);
            p->drawImage(QRect(at, fitted), thumb);
        }
        if (m_controller && m_controller->isSelected(index.row())) {
            p->fillRect(square, QColor(0, 0, 0, 0x80));
            const QPointF c = square.center();
            p->setPen(Qt::NoPen);
            p->setBrush(Theme::accent);
            p->drawEllipse(c, 18, 18);
            p->setPen(QPen(Theme::onAccent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p->drawPolyline(QPolygonF{c + QPointF(-8, 0), c + QPointF(-2, 6), c + QPointF(9, -6)});
        }
        if (option.state & QStyle::State_MouseOver) {
            p->setPen(QPen(Theme::textPrimary, 2));
            p->setBrush(Qt::NoBrush);
            // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole border
            // inside the square.
            p->drawRect(QRectF(square).adjusted(1, 1, -1, -1));
        }
        // QRect::bottom() is the last row inside the rectangle, hence the + 1: a square from 0
        // ends at 199 and the name starts at 200.
        const QRect name(square.left(), square.bottom() + 1, DeleteToolGrid::kTile, DeleteToolGrid::kNameHeight);
        p->setPen(Theme::textSecondary);
        p->setFont(Theme::font(13));
        p->drawText(
            name, Qt::AlignCenter,
            p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle, name.width() - 8));
        p->restore();
    }

private:
    QListView *m_view;
    QPointer<DeleteToolController> m_controller;
    ToolThumbs *m_thumbs;
};

} // namespace

DeleteToolGrid::DeleteToolGrid(DeleteToolController *controller, QWidget *parent)
    : QListView(parent)
    , m_controller(controller)
    , m_model(new ToolPhotoModel(this))
    , m_thumbs(new ToolThumbs(this))
    , m_taps(new TileTapResolver(this))
    , m_menu(new MenuFlyout(this))
{
    setObjectName(QStringLiteral("deleteGrid"));
    ToolWidgets::setUpTileGrid(this);
    setGridSize(QSize(kTile + kColumnGap, kTile + kNameHeight + kRowGap));
    setModel(m_model);
    setItemDelegate(new PhotoItemDelegate(this, controller, m_thumbs));
    m_menu->setBarrierColor(Flyout::kMenuBarrier);

    // A thumbnail that arrives after its tile was painted is announced by path, and the model then
    // marks that photo as changed.
    connect(m_thumbs, &ToolThumbs::ready, m_model, &ToolPhotoModel::touchPath);
    connect(controller, &DeleteToolController::selectionChanged, m_model, &ToolPhotoModel::touch);
    connect(m_taps, &TileTapResolver::tapped, this, [this](int row) {
        if (m_controller)
            m_controller->select(row);
    });
    connect(m_taps, &TileTapResolver::doubleTapped, this, &DeleteToolGrid::previewRequested);
    reload();
}

void DeleteToolGrid::reload()
{
    // A tap still waiting out the double-click time refers to a row of the old list, so it is
    // dropped before the rows change.
    m_taps->clear();
    QStringList names;
    if (m_controller) {
        for (const QString &path : m_controller->photoList())
            names << FileNames::fileName(path);
    }
    // Paths and names are parallel lists matched by position. Without a controller both are empty
    // and the grid is cleared.
    m_model->setPaths(m_controller ? m_controller->photoSources() : QStringList(), names);
}

void DeleteToolGrid::showMenu(int row, QPoint at)
{
    // The entries capture the row, so they are built anew for every opening.
    m_menu->setEntries({MenuEntry::item(QStringLiteral("预览"), [this, row] { Q_EMIT previewRequested(row); }),
                        MenuEntry::item(QStringLiteral("勾选"), [this, row] {
                            if (m_controller)
                                m_controller->select(row);
                        })});
    m_menu->showAtPoint(viewport(), at);
}

void DeleteToolGrid::press(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    // Narrows the hit to the 200 x 240 tile, so a press in the gap beside or below it does
    // nothing.
    const QRect square(visualRect(index).topLeft(), QSize(kTile, kTile + kNameHeight));
    if (!square.contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton)
        m_taps->press(index.row());
    else if (event->button() == Qt::RightButton)
        showMenu(index.row(), event->position().toPoint());
}

// The view's own handling (selection, drag) is not wanted: presses are taps.
void DeleteToolGrid::mousePressEvent(QMouseEvent *event)
{
    press(event);
}

void DeleteToolGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of a second press event, so without it the resolver would see a
    // single tap.
    press(event); // the second press of a quick double click
}

void DeleteToolGrid::mouseReleaseEvent(QMouseEvent *) {}

void DeleteToolGrid::mouseMoveEvent(QMouseEvent *event)
{
    // Calls the base of QListView directly, which leaves out the list view's rubber-band handling.
    QAbstractItemView::mouseMoveEvent(event); // keeps the hover state
}

void DeleteToolGrid::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    centreColumns();
}

void DeleteToolGrid::centreColumns()
{
    const int cell = kTile + kColumnGap;
    // Measures the widget, not the viewport, because the margins set below resize the viewport and
    // would feed back into the result. The scroll bar's width is reserved even while it is hidden,
    // so the tiles don't shift when it appears.
    const int width = this->width() - verticalScrollBar()->sizeHint().width();
    // The last column needs no gap after it, so one gap is added before dividing. With 990
    // available, 1010 / 220 gives 4 columns and a left margin of (1010 - 880) / 2 = 65.
    const int columns = std::max(1, (width + kColumnGap) / cell);
    const int left = std::max(0, (width + kColumnGap - columns * cell) / 2);
    setViewportMargins(left, kTopRoom, 0, kBottomRoom);
}
