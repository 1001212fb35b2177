/*
 * Keeps the photos of one portfolio or package together with their selection, paging and order,
 * and sends changes to the photo service of that kind. The list is replaced as a whole through
 * swapIn() and not edited in place, while the photos in it are shared by pointer with the
 * selection and with earlier lists. m_generation rises with each first-page load and on close, so
 * that a late reply to an older fetch is dropped. Finished uploads arrive over the event bus, and
 * deletions and cover changes are announced there.
 */
#include "controller/catalog/item_photo_controller.h"

#include "controller/catalog/item_list_controller.h"
#include "platform/clock.h"
#include "service/item_photo_service.h"
#include "service/portfolio_service.h"
#include "utils/order_move.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

// The photo an upload event carries: the record, or its JSON.
std::optional<ItemPhoto> photoOf(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<PhotoPort>())
        return ItemPhoto::from(v.value<PhotoPort>());
    if (v.metaType() == QMetaType::fromType<PhotoCombo>())
        return ItemPhoto::from(v.value<PhotoCombo>());
    if (v.canConvert<QJsonObject>() || v.typeId() == QMetaType::QVariantMap) {
        const QJsonObject json =
            v.typeId() == QMetaType::QVariantMap ? QJsonObject::fromVariantMap(v.toMap()) : v.toJsonObject();
        if (json.isEmpty())
            return std::nullopt;
        // The key is tested as well, so that a package photo whose JSON also parses as a portfolio
        // photo is not taken for one.
        if (auto p = PhotoPort::fromJson(json); p && json.contains(QStringLiteral("portId")))
            return ItemPhoto::from(*p);
        if (auto p = PhotoCombo::fromJson(json))
            return ItemPhoto::from(*p);
    }
    return std::nullopt;
}

QString baseName(const QString &path)
{
    // Names from Windows paths too: the text after the last separator.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // Without a separator both searches give -1 and the whole name is kept; "D:\a/b.jpg" gives
    // "b.jpg".
    return path.mid(cut + 1);
}

} // namespace

ItemPhotoController::ItemPhotoController(Kind kind, qint64 id, QObject *view)
    : m_kind(kind)
    , m_id(id)
    , m_photos(std::make_shared<const ItemPhotoList>())
{
    setContext(view);
}

ItemPhotoController::~ItemPhotoController() = default;

QString ItemPhotoController::itemEvent() const
{
    return m_kind == Kind::Portfolio ? Events::portfolioUpdated : Events::comboUpdated;
}

void ItemPhotoController::onInit()
{
    QPointer<ItemPhotoController> self(this);
    const bool port = m_kind == Kind::Portfolio;
    m_uploadSuccessCallback = EventBus::listener([self, port](const QVariant &v) {
        if (!self || self->isClosed())
            return;
        const QVariantMap map = v.toMap();
        const QString idKey = port ? QStringLiteral("portfolioId") : QStringLiteral("comboId");
        bool ok = false;
        const qint64 owner = map.value(idKey).toLongLong(&ok);
        // The event is shared by all items of the kind, so uploads to others are passed over. The
        // ok flag matters because a missing or unreadable id would otherwise count as 0.
        if (!ok || owner != self->m_id)
            return;
        if (const auto photo = photoOf(map.value(QStringLiteral("photo"))))
            self->addPhotoItem(*photo);
    });
    bus().on(port ? Events::uploadPortSuccess : Events::uploadComboSuccess, m_uploadSuccessCallback);
    if (port) {
        m_columnNumChangedCallback = EventBus::listener([self](const QVariant &v) {
            if (self && !self->isClosed())
                self->updateColumnNum(v.toMap().value(QStringLiteral("position")).toInt());
        });
        bus().on(Events::portColumnNumChanged, m_columnNumChangedCallback);
    }
    loadPhotos();
}

void ItemPhotoController::onClose()
{
    bus().off(Events::uploadPortSuccess, m_uploadSuccessCallback);
    bus().off(Events::uploadComboSuccess, m_uploadSuccessCallback);
    if (m_columnNumChangedCallback)
        bus().off(Events::portColumnNumChanged, m_columnNumChangedCallback);
    // Outdates any fetch still on its way, just as a new first-page load would.
    ++m_generation;
}

// Whoever still holds the previous list keeps it unchanged, since the pointer is replaced and the
// list behind it is not touched.
void ItemPhotoController::swapIn(ItemPhotoList list)
{
    m_photos = std::make_shared<const ItemPhotoList>(std::move(list));
}

// Uses no member after its await, so the controller may be gone when the page arrives; the callers
// check for that before they use the result.
QCoro::Task<QList<ItemPhoto>> ItemPhotoController::fetch(qint64 offset) const
{
    QList<ItemPhoto> out;
    if (m_kind == Kind::Portfolio) {
        const QList<PhotoPort> page = co_await PhotoPortService::getList(m_id, offset);
        for (const PhotoPort &p : page)
            out << ItemPhoto::from(p);
    } else {
        const QList<PhotoCombo> page = co_await PhotoComboService::getList(m_id, offset);
        for (const PhotoCombo &p : page)
            out << ItemPhoto::from(p);
    }
    co_return out;
}

QCoro::Task<> ItemPhotoController::loadPhotos()
{
    QPointer<ItemPhotoController> self(this);
    // With two loads running as 5 and 6, the reply to 5 finds 6 here and is dropped, whichever
    // arrives first.
    const quint64 generation = ++m_generation;
    const QList<ItemPhoto> page = co_await fetch(0);
    if (!self || self->isClosed() || generation != self->m_generation)
        co_return;
    // The selection follows its photos into the new list by id, in its own
    // order; photos that left the list leave it.
    QHash<qint64, ItemPhotoPtr> byId;
    ItemPhotoList list;
    list.reserve(page.size());
    for (const ItemPhoto &p : page) {
        // Each load makes new photo objects, and selectedIndexes() compares pointers; a selection
        // left on the old objects would match nothing.
        list << std::make_shared<ItemPhoto>(p);
        byId.insert(p.id, list.last());
    }
    ItemPhotoList selected;
    for (const ItemPhotoPtr &p : self->m_selected) {
        if (const ItemPhotoPtr again = byId.value(p->id))
            selected << again;
    }
    self->m_selected = std::move(selected);
    self->swapIn(std::move(list));
    self->m_loading = false;
    // A next page overtaken by this load leaves at its generation check without clearing the flag,
    // so it is cleared here; otherwise loadMore() would refuse from then on.
    self->m_loadingMore = false;
    self->update();
}

QCoro::Task<> ItemPhotoController::loadMore()
{
    // One page at a time: two requests from the same offset would append the same photos twice.
    // Until the first page is in, count() is no useful offset either.
    if (m_loadingMore || m_loading)
        co_return;
    QPointer<ItemPhotoController> self(this);
    m_loadingMore = true;
    const quint64 generation = m_generation;
    // The offset is the number of photos held: with 40 in the list, the page starts at 40.
    const QList<ItemPhoto> page = co_await fetch(count());
    if (!self || self->isClosed())
        co_return;
    if (generation != self->m_generation)
        co_return; // a first-page load replaced the list meanwhile
    self->m_loadingMore = false;
    // The flag is already cleared, so a later call may ask again; the views hear nothing because
    // the list is the same.
    if (page.isEmpty())
        co_return;
    // Copies pointers, not photos, so the selection still matches.
    ItemPhotoList list = *self->m_photos;
    for (const ItemPhoto &p : page)
        list << std::make_shared<ItemPhoto>(p);
    self->swapIn(std::move(list));
    self->update();
}

// Every index moves up by one, but the selection holds photos and not positions, so it stays
// right.
void ItemPhotoController::addPhotoItem(const ItemPhoto &photo)
{
    ItemPhotoList list = *m_photos;
    list.prepend(std::make_shared<ItemPhoto>(photo));
    swapIn(std::move(list));
    update();
}

// The result is in list order, whatever order the photos were chosen in; the callers rely on that
// for the first and last index.
QList<int> ItemPhotoController::selectedIndexes() const
{
    QList<int> out;
    for (int i = 0; i < count(); ++i) {
        if (m_selected.contains(m_photos->at(i)))
            out << i;
    }
    return out;
}

void ItemPhotoController::select(int index)
{
    if (index < 0 || index >= count())
        return;
    m_selected = {m_photos->at(index)};
    update();
}

void ItemPhotoController::selectMulti(int index)
{
    if (index < 0 || index >= count())
        return;
    const ItemPhotoPtr &photo = m_photos->at(index);
    // A chosen photo is dropped, another is added at the end, so m_selected keeps the order of
    // choosing.
    if (!m_selected.removeOne(photo))
        m_selected << photo;
    update();
}

// Extends from the chosen photo furthest down the list, not from the one tapped last. With 2 and 5
// chosen, index 8 gives 5 to 8 and index 3 gives 3 to 5; with nothing chosen the range starts at
// 0.
void ItemPhotoController::selectContinuously(int index)
{
    const QList<int> chosen = selectedIndexes();
    if (chosen.isEmpty()) {
        selectRange(0, index);
        return;
    }
    const int last = chosen.last();
    if (index >= last)
        selectRange(last, index);
    else
        selectRange(index, last);
}

// Replaces the selection. Ends outside the list are cut off, and a start after the end leaves
// nothing selected.
void ItemPhotoController::selectRange(int start, int end)
{
    m_selected.clear();
    for (int i = std::max(0, start); i <= end && i < count(); ++i)
        m_selected << m_photos->at(i);
    update();
}

void ItemPhotoController::selectAll()
{
    m_selected = *m_photos;
    update();
}

void ItemPhotoController::clearSelect()
{
    m_selected.clear();
    update();
}

void ItemPhotoController::changeCtrlKeyPressed(bool pressed)
{
    // Packages have no wheel zoom: the flag is not kept for them.
    if (m_kind == Kind::Portfolio)
        m_ctrl = pressed;
    update();
}

// Returns the index when the tap completes a double tap, and nothing for a single one, which only
// changes the selection.
std::optional<int> ItemPhotoController::tap(int index, Modifier modifier)
{
    if (index < 0 || index >= count())
        return std::nullopt;
    const qint64 now = Clock::instance().nowMs();
    const qint64 photoId = m_photos->at(index)->id;
    // Compared by photo id, because the list may have shifted between two taps at the same index.
    const bool repeat = m_lastTapTime && now - *m_lastTapTime <= kDoubleTapMs && m_lastTapPhotoId == photoId;
    // Kept after a repeat too, so a third quick tap on the photo counts as a repeat again.
    m_lastTapTime = now;
    m_lastTapPhotoId = photoId;
    // Comes before the modifiers: a second Ctrl tap would otherwise undo the choice made by the
    // first.
    if (repeat) {
        select(index);
        return index;
    }
    switch (modifier) {
    case Modifier::Ctrl:
        selectMulti(index);
        break;
    case Modifier::Shift:
        selectContinuously(index);
        break;
    case Modifier::None:
        select(index);
        break;
    }
    return std::nullopt;
}

std::optional<int> ItemPhotoController::firstSelectedIndex() const
{
    const QList<int> chosen = selectedIndexes();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.first();
}

QCoro::Task<> ItemPhotoController::deletePhotos(QObject *context)
{
    QPointer<ItemPhotoController> self(this);
    // The view can go away during the question or the request, apart from the controller, so it is
    // watched separately.
    QPointer<QObject> view(context);
    const bool yes = co_await shell().confirm(
        context, {.title = QStringLiteral("确定删除吗？"), .content = QStringLiteral("注意：删除后无法找回！")});
    if (!self || self->isClosed() || !yes)
        co_return;
    Shell::Loading loading = self->shell().showLoading(view);
    // The selection is read only after the answer, so what counts is what is chosen at that
    // moment.
    if (self->m_selected.isEmpty())
        co_return;
    // Ids and owner are copied before the request, because the selection can change while it runs;
    // exactly the photos sent are removed afterwards.
    QList<qint64> ids;
    for (const ItemPhotoPtr &p : self->m_selected)
        ids << p->id;
    const qint64 owner = self->m_id;
    const bool port = self->m_kind == Kind::Portfolio;
    const bool ok =
        port ? co_await PhotoPortService::remove(owner, ids) : co_await PhotoComboService::remove(owner, ids);
    loading.hide();
    if (!self || self->isClosed())
        co_return;
    if (!ok)
        co_return;
    if (Controller::isShown(view))
        self->shell().notify(view, {.title = QStringLiteral("已删除"), .severity = Shell::Severity::Success});
    self->m_selected.clear();
    self->removeLocally(ids);
    bus().emit(self->itemEvent(), owner);
    bus().emit(Events::storageUpdated);
}

// Asks no question first. The result tells whether the service deleted the photo, even if the
// controller has closed meanwhile.
QCoro::Task<bool> ItemPhotoController::deleteOne(ItemPhotoPtr photo)
{
    if (!photo)
        co_return false;
    QPointer<ItemPhotoController> self(this);
    const qint64 owner = m_id;
    const bool port = m_kind == Kind::Portfolio;
    const QList<qint64> ids{photo->id};
    const bool ok =
        port ? co_await PhotoPortService::remove(owner, ids) : co_await PhotoComboService::remove(owner, ids);
    if (!ok)
        co_return false;
    if (self && !self->isClosed()) {
        self->m_selected.clear();
        self->removeLocally(ids);
        // The photo is already gone from view; this reload, not awaited, then puts the service's
        // first page in place of the list.
        self->loadPhotos();
    }
    // Sent even when the controller is gone, which is why kind and owner were copied before the
    // request.
    bus().emit(port ? Events::portfolioUpdated : Events::comboUpdated, owner);
    co_return true;
}

// Keeps the order of the rest. It also lowers count(), and with it the next offset: after 3 of 40
// photos are deleted, loadMore() asks from 37.
void ItemPhotoController::removeLocally(const QList<qint64> &ids)
{
    const QSet<qint64> gone(ids.cbegin(), ids.cend());
    ItemPhotoList list;
    list.reserve(m_photos->size());
    for (const ItemPhotoPtr &p : *m_photos) {
        if (!gone.contains(p->id))
            list << p;
    }
    m_selected.removeIf([&gone](const ItemPhotoPtr &p) { return gone.contains(p->id); });
    swapIn(std::move(list));
    update();
}

void ItemPhotoController::reorder(int from, int to)
{
    // The order-number move on stand-ins that point at the shared photos.
    struct Slot
    {
        qint64 id;
        qint64 orderNum;
        ItemPhotoPtr photo;
    };
    // OrderMove works on entries with an id and an order number of their own, which a list of
    // pointers does not offer.
    QList<Slot> entries;
    entries.reserve(m_photos->size());
    for (const ItemPhotoPtr &p : *m_photos)
        entries << Slot{p->id, p->orderNum, p};
    const auto ids = OrderMove::apply(entries, from, to);
    // The move was tried on copies, so nothing has to be undone here.
    if (!ids)
        return;
    ItemPhotoList list;
    list.reserve(entries.size());
    for (const Slot &s : entries) {
        // Written into the shared photo, so the selection and earlier lists see the new number
        // too, though their own order stays.
        s.photo->orderNum = s.orderNum;
        list << s.photo;
    }
    swapIn(std::move(list));
    update();
    // Neither awaited nor looked at: the new order stays on screen whatever the service answers.
    if (m_kind == Kind::Portfolio)
        PhotoPortService::reorder(m_id, ids->oldId, ids->newId);
    else
        PhotoComboService::reorder(m_id, ids->oldId, ids->newId);
}

void ItemPhotoController::reorderToTop(qint64 photoId)
{
    for (int i = 0; i < count(); ++i) {
        if (m_photos->at(i)->id == photoId) {
            // A photo already in front causes no request.
            if (i > 0)
                reorder(i, 0);
            return;
        }
    }
}

QCoro::Task<bool> ItemPhotoController::setCover(QObject *context, ItemPhotoPtr photo)
{
    if (m_kind != Kind::Portfolio || !photo)
        co_return false;
    QPointer<ItemPhotoController> self(this);
    QPointer<QObject> view(context);
    const qint64 owner = m_id;
    const bool ok = co_await PortfolioService::setCover(owner, photo->url);
    // The caller still gets the service's answer, but a closed controller shows no message and
    // sends no event.
    if (!self || self->isClosed())
        co_return ok;
    if (Controller::isShown(view)) {
        if (ok)
            self->shell().notify(view, {.title = QStringLiteral("设置成功"), .severity = Shell::Severity::Success});
        else
            self->shell().notify(view, {.title = QStringLiteral("设置失败，请稍后再试")});
    }
    if (ok)
        bus().emit(Events::portfolioUpdated, owner);
    co_return ok;
}

QCoro::Task<> ItemPhotoController::reorderByName(QObject *context)
{
    if (m_kind != Kind::Portfolio)
        co_return;
    QPointer<ItemPhotoController> self(this);
    Shell::Loading loading = shell().showLoading(context);
    co_await PhotoPortService::reorderByName(m_id);
    if (!self || self->isClosed())
        co_return;
    // The new order is worked out by the service, so it is fetched and not computed here; the list
    // is back to its first page afterwards.
    co_await self->loadPhotos();
}

void ItemPhotoController::changeViewIndex(int index)
{
    m_viewIndex = index;
    update();
}

// A higher position means fewer columns: 0 gives 8, 50 gives 5 and 100 gives 2. Values outside 0
// to 100 count as the nearer end.
int ItemPhotoController::columnsFor(int position)
{
    const int v = 100 - std::clamp(position, 0, 100);
    if (v <= 13)
        return 2;
    if (v <= 29)
        return 3;
    if (v <= 43)
        return 4;
    if (v <= 58)
        return 5;
    if (v <= 72)
        return 6;
    if (v <= 86)
        return 7;
    return 8;
}

void ItemPhotoController::updateColumnNum(int position)
{
    const int columns = columnsFor(position);
    // Many positions share a number, 50 and 55 both giving 5, so the views are told only when the
    // columns really change.
    if (columns == m_columnNum)
        return;
    m_columnNum = columns;
    update();
}

// Compares file names with the original names of the photos loaded so far; later pages are not
// known here. With a.jpg loaded, the files /x/a.jpg, /y/b.jpg, /y/b.jpg and /z/b.jpg leave
// /y/b.jpg and /z/b.jpg, and one duplicate.
ItemPhotoController::Filtered ItemPhotoController::filterDuplicates(const QStringList &files) const
{
    QSet<QString> loaded;
    for (const ItemPhotoPtr &p : *m_photos)
        loaded.insert(p->originalName);
    Filtered out;
    QSet<QString> seen;
    QSet<QString> duplicates;
    for (const QString &file : files) {
        // A path given twice is skipped without being counted as a duplicate.
        if (seen.contains(file))
            continue;
        seen.insert(file);
        if (loaded.contains(baseName(file)))
            duplicates.insert(file);
        else
            out.files << file;
    }
    out.duplicates = int(duplicates.size());
    return out;
}
