/*
 * Shows the featured works as a header row above a wrapping grid of tiles, and lets them be
 * dragged, removed and saved in edit mode. Edits go to m_works, a copy of the controller's list.
 * After a change rebuild() replaces the tiles with new ones, so m_tiles and m_works share the same
 * indices. Tiles report clicks and drags by signal, and the slot functions turn a place into a
 * rectangle and a drop point back into a place. save() writes the arrangement back, while cancel()
 * reloads the controller's list.
 */
#include "page/pane/photog/representative_works_view.h"

#include "controller/home_controller.h"
#include "page/item_page_opener.h"
#include "page/pane/photog/work_tile.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/photog/select_portfolio_dialog.h"
#include "service/portfolio_service.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <limits>

namespace {
constexpr int kHeaderHeight = 36;
constexpr int kHeaderGap = 16;
} // namespace

RepresentativeWorksView::RepresentativeWorksView(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
    , m_header(new QWidget(this))
{
    setObjectName(QStringLiteral("representativeWorks"));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(Theme::label(QStringLiteral("代表作品"), {.px = 16, .weight = QFont::DemiBold}));
    auto *set = new TextButton(QStringLiteral("设置代表作"), TextButton::Tone::Accent, m_header);
    set->setObjectName(QStringLiteral("setWorksLink"));
    set->setUnderline(TextButton::Underline::OnHover);
    m_setLink = set;
    row->addWidget(set);
    row->addStretch(1);
    auto *edit = new TextButton(QStringLiteral("批量编辑"), TextButton::Tone::Plain, m_header);
    edit->setObjectName(QStringLiteral("editWorksLink"));
    m_editLink = edit;
    row->addWidget(edit);
    m_hint = Theme::label(QStringLiteral("* 作品可拖动排序"), {.px = 13, .color = Theme::textMuted}, m_header);
    row->addWidget(m_hint);
    m_cancel = new PlainButton(QStringLiteral("取消"), m_header);
    m_cancel->setObjectName(QStringLiteral("cancelWorksButton"));
    m_cancel->setFixedSize(72, 30);
    row->addWidget(m_cancel);
    m_save = new FilledButton(QStringLiteral("保存"), m_header);
    m_save->setObjectName(QStringLiteral("saveWorksButton"));
    m_save->setFixedSize(72, 30);
    row->addWidget(m_save);

    connect(set, &QAbstractButton::clicked, this, [this] { SelectPortfolioDialog::open(m_works, m_home); });
    connect(edit, &QAbstractButton::clicked, this, [this] { setEditing(true); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { cancel(); });
    connect(m_save, &QAbstractButton::clicked, this, [this] { save(); });

    // Comes after the header is built, because rebuild() sets the visibility of its links and
    // buttons, whose pointers have no value until then.
    loadPortfolios();
    QPointer<RepresentativeWorksView> self(this);
    m_updated = EventBus::listener([self](const QVariant &) {
        if (self)
            self->loadPortfolios();
    });
    // The listener is kept in m_updated so that the destructor can take the same one off the bus.
    bus().on(Events::representativeWorkUpdated, m_updated);
}

RepresentativeWorksView::~RepresentativeWorksView()
{
    bus().off(Events::representativeWorkUpdated, m_updated);
}

void RepresentativeWorksView::loadPortfolios()
{
    m_works = m_home && m_home->photogHome() ? m_home->photogHome()->portfolios : QList<SimplePortfolio>();
    rebuild();
}

void RepresentativeWorksView::reorder(int from, int to)
{
    if (from < 0 || from >= m_works.size())
        return;
    // `to` counts in the list without the moved work: with A B C D, reorder(0, 2) leaves B C D and
    // then gives B C A D. The clamp lets a `to` past the end mean the end.
    const SimplePortfolio moved = m_works.takeAt(from);
    m_works.insert(std::clamp(to, 0, int(m_works.size())), moved);
    rebuild();
}

void RepresentativeWorksView::remove(int index)
{
    if (index < 0 || index >= m_works.size())
        return;
    m_works.removeAt(index);
    rebuild();
}

void RepresentativeWorksView::setEditing(bool editing)
{
    m_editing = editing;
    rebuild();
}

void RepresentativeWorksView::cancel()
{
    // Set directly, not through setEditing(), so the tiles are rebuilt once, with the restored
    // list.
    m_editing = false;
    loadPortfolios();
}

QCoro::Task<> RepresentativeWorksView::save()
{
    // The view may be destroyed during the await, so no member may be touched after it until
    // `self` has been checked. The loading dialog is closed through a local handle and goes away
    // in either case.
    QPointer<RepresentativeWorksView> self(this);
    QPointer<HomeController> home = m_home;
    if (!home)
        co_return;
    const RouteHandle loading = ViewUtil::showLoadingDialog(this);
    // Built before the co_await (g++ 12 and braced lists in coroutines).
    QJsonObject change{{QStringLiteral("portfolios"), PhotogHome::portfoliosText(m_works)}};
    const bool saved = co_await home->savePhotogHome(std::move(change));
    ViewUtil::hideLoadingDialog(loading);
    if (!self)
        co_return;
    if (!saved) {
        // The arrangement stays, in edit mode, so a second try needs no redoing.
        if (Controller::isShown(this))
            ViewUtil::showInfoBar(this, {.title = kSaveFailed});
        co_return;
    }
    m_editing = false;
    loadPortfolios();
}

QCoro::Task<> RepresentativeWorksView::openWork(qint64 id)
{
    QPointer<RepresentativeWorksView> self(this);
    const std::optional<Portfolio> portfolio = co_await PortfolioService::getInfo(id);
    // Nothing opens if the view has gone, the record did not come, or the view is no longer shown
    // when the reply arrives.
    if (!self || !portfolio || !Controller::isShown(self))
        co_return;
    openPortfolioPage(this, *portfolio, m_home);
}

void RepresentativeWorksView::rebuild()
{
    const bool empty = m_works.isEmpty();
    m_setLink->setVisible(!m_editing);
    m_editLink->setVisible(!m_editing && !empty);
    m_hint->setVisible(m_editing);
    m_cancel->setVisible(m_editing);
    m_save->setVisible(m_editing);

    // A tile may be the one whose signal asked for this: it goes on the next turn.
    for (WorkTile *old : std::as_const(m_tiles)) {
        // Hidden at once, since the deferred delete would leave the old tiles visible among the
        // new ones for a moment.
        old->hide();
        old->deleteLater();
    }
    m_tiles.clear();
    const qreal ratio = ViewUtil::getPxRatio(this);
    for (int i = 0; i < m_works.size(); ++i) {
        auto *tile = new WorkTile(m_works.at(i), m_editing, ratio, this);
        const qint64 id = m_works.at(i).id;
        connect(tile, &WorkTile::clicked, this, [this, id] { openWork(id); });
        // The index is looked up at the click, not captured: a tile already replaced gives -1,
        // which remove() ignores.
        connect(tile, &WorkTile::removeClicked, this, [this, tile] { remove(int(m_tiles.indexOf(tile))); });
        connect(tile, &WorkTile::dragMoved, this, [this, tile](const QPoint &topLeft) {
            tile->raise();
            tile->move(mapFromGlobal(topLeft));
        });
        connect(tile, &WorkTile::dropped, this, [this, tile](const QPoint &topLeft) {
            // Both places are worked out now, while m_tiles still holds this tile; only reorder()
            // waits.
            const int from = int(m_tiles.indexOf(tile));
            const QPoint centre = mapFromGlobal(topLeft) + tile->rect().center();
            // Queued: the tile that reports the drop is replaced by the rebuild.
            QMetaObject::invokeMethod(
                this, [this, from, to = dropIndex(centre)] { reorder(from, to); }, Qt::QueuedConnection);
        });
        // A child created under a parent that is already visible stays hidden until it is shown.
        tile->show();
        m_tiles.append(tile);
    }
    layoutTiles();
    updateGeometry();
}

int RepresentativeWorksView::tilesTop() const
{
    return kHeaderHeight + kHeaderGap;
}

int RepresentativeWorksView::columnsFor(int width) const
{
    const QSize cell = WorkTile::cellSize(m_editing);
    const int gap = m_editing ? 0 : kGap;
    // n columns take n cells and n - 1 gaps, so one gap is added to the width before dividing: at
    // 600 outside edit mode, 610 / 189 gives 3. The result is at least 1, since slotRectFor()
    // divides by it.
    return std::max(1, (width + gap) / (cell.width() + gap));
}

QRect RepresentativeWorksView::slotRectFor(int index, int width) const
{
    const QSize cell = WorkTile::cellSize(m_editing);
    const int gap = m_editing ? 0 : kGap;
    const int columns = columnsFor(width);
    // Places run row by row from the left: outside edit mode with 3 columns, index 4 is column 1
    // of row 1, at x = 189 and y = 52 + 220 = 272.
    return {QPoint((index % columns) * (cell.width() + gap), tilesTop() + (index / columns) * (cell.height() + gap)),
            cell};
}

QRect RepresentativeWorksView::slotRect(int index) const
{
    return slotRectFor(index, width());
}

int RepresentativeWorksView::dropIndex(const QPoint &centre) const
{
    if (m_works.isEmpty())
        return 0;
    // The slot with the nearest centre wins, the lower index on a tie; squared distances are
    // enough to compare. The work ends up at exactly this index whichever way it moved, because
    // reorder() inserts it after taking it out.
    int best = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (int i = 0; i < m_works.size(); ++i) {
        const QPoint d = slotRect(i).center() - centre;
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

int RepresentativeWorksView::heightForWidth(int width) const
{
    if (m_works.isEmpty())
        return kHeaderHeight;
    // QRect::bottom() is the last pixel row inside the rectangle, hence the + 1: 4 works at width
    // 600 outside edit mode end at 272 + 210 = 482.
    return slotRectFor(int(m_works.size()) - 1, width).bottom() + 1;
}

QSize RepresentativeWorksView::sizeHint() const
{
    // The height is worked out for a width of at least 600, where three columns fit in both modes,
    // so a still narrow view does not ask for one tall column.
    return {WorkTile::cellSize(m_editing).width() * 3, heightForWidth(std::max(width(), 600))};
}

void RepresentativeWorksView::layoutTiles()
{
    // The header and the tiles are in no layout of this view, so they are placed by hand after
    // each rebuild and each resize.
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
    for (int i = 0; i < m_tiles.size(); ++i)
        m_tiles.at(i)->setGeometry(slotRect(i));
}

void RepresentativeWorksView::resizeEvent(QResizeEvent *)
{
    layoutTiles();
}
