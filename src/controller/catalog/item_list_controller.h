#pragma once

#include "controller/controller.h"
#include "controller/unreadable_notice.h"
#include "event_bus.h"
#include "model/catalog_item.h"
#include "model/result.h"
#include "utils/order_move.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// What the list panes of portfolios and packages read of their controller,
// whatever the kind: the category bar, the loaded items by index, and the
// operations the pane drives. The state changes only through these methods,
// and every change is followed by changed().
class ItemListControllerBase : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ItemListControllerBase)
public:
    static constexpr int kPageSize = 20;

    // The first category entry stands for every category.
    static constexpr qint64 kAllCategoryId = 0;
    static constexpr qint64 kAllOrderNum = 9999;

    // True from construction until the first page has arrived, then false for good.
    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] bool isLoadingMore() const { return m_isLoadingMore; }
    // Index of the current category.
    [[nodiscard]] int current() const { return m_current; }
    // Counts the first pages that landed: a grid scrolls back to the top when it moves.
    [[nodiscard]] quint64 landedReloads() const { return m_landedReloads; }

    [[nodiscard]] virtual int categoryCount() const = 0;
    [[nodiscard]] virtual QString categoryTitle(int index) const = 0;
    [[nodiscard]] virtual qint64 categoryItemCount(int index) const = 0;
    [[nodiscard]] virtual int itemCount() const = 0;
    [[nodiscard]] virtual qint64 itemId(int index) const = 0;

    // Back to the first category: categories, the total and its first page
    // again. Finishes when the first page is in.
    virtual QCoro::Task<> loadCatList() = 0;
    // The first page of the current category, in place of the list.
    virtual QCoro::Task<> loadItemList() = 0;
    // Appends the next page (no end-of-list flag: an empty page changes nothing).
    virtual QCoro::Task<> loadMore() = 0;
    // Makes category `index` current and loads its first page.
    QCoro::Task<> changeCurrent(int index);
    // Moves the item at `from` to `to` (list indexes) and tells the service;
    // its answer is not looked at.
    virtual QCoro::Task<> reorder(int from, int to) = 0;
    // Moves that item to the first place; nothing when it is first or not loaded.
    virtual void reorderToTop(qint64 id) = 0;
    // The paging listener of the grid's scroll position: at the end (an edge
    // that is not the top) while no further page is loading, one more page.
    void onScroll(int offset, int maxOffset);

protected:
    ItemListControllerBase() = default;

    // A refused create: `text` over the pane while it is shown.
    void tellCreateFailed(const QString &text);

    bool m_isLoading = true;
    bool m_isLoadingMore = false;
    int m_current = 0;
    // A reload supersedes what is in flight: replies of older ones are dropped.
    quint64 m_catTicket = 0;
    quint64 m_listTicket = 0;
    quint64 m_landedReloads = 0;
    qint64 m_leftOut = 0; // items of the list the service sent that could not be read
};

// The id an item event carries: the bare id, or {"value": id}.
[[nodiscard]] qint64 itemEventId(const QVariant &argument);

// The service calls of the list that portfolios (`Item` Portfolio) and
// packages (Combo) make alike; defined beside the services, out of the views' sight.
template <class ItemT> struct CatalogListCalls
{
    using Item = ItemT;
    using Category = CatalogCategory<ItemT>;

    static QCoro::Task<QList<Category>> categories();
    static QCoro::Task<qint64> count();
    static QCoro::Task<std::optional<Item>> info(qint64 id);
    static QCoro::Task<bool> reorderCall(qint64 oldId, qint64 newId);
};

// The list of one kind. `Traits` names the records, the synthetic entry's
// title, the events and the service calls:
//   Item, Category; allTitle(); catChangedEvent(), updatedEvent(), deletedEvent();
//   categories(), count(), page(catId, offset), info(id), reorderCall(oldId, newId).
template <class Traits> class ItemListController : public ItemListControllerBase
{
public:
    using Item = typename Traits::Item;
    using Category = typename Traits::Category;

    [[nodiscard]] const QList<Category> &catList() const { return m_catList; }
    [[nodiscard]] const QList<Item> &itemList() const { return m_itemList; }

    [[nodiscard]] int categoryCount() const override { return int(m_catList.size()); }
    [[nodiscard]] QString categoryTitle(int index) const override { return m_catList.value(index).title; }
    [[nodiscard]] qint64 categoryItemCount(int index) const override { return m_catList.value(index).count; }
    [[nodiscard]] int itemCount() const override { return int(m_itemList.size()); }
    [[nodiscard]] qint64 itemId(int index) const override { return m_itemList.value(index).id; }
    [[nodiscard]] qint64 currentCategoryId() const { return m_catList.value(m_current).id; }

    void onInit() override
    {
        loadCatList();
        QPointer<ItemListController> self(this);
        m_catChanged = EventBus::listener([self](const QVariant &) {
            if (self && !self->isClosed())
                self->loadCatList();
        });
        m_itemUpdated = EventBus::listener([self](const QVariant &v) {
            if (self && !self->isClosed())
                self->onItemUpdate(itemEventId(v));
        });
        m_itemDeleted = EventBus::listener([self](const QVariant &v) {
            if (self && !self->isClosed())
                self->onItemDelete(itemEventId(v));
        });
        bus().on(Traits::catChangedEvent(), m_catChanged);
        bus().on(Traits::updatedEvent(), m_itemUpdated);
        bus().on(Traits::deletedEvent(), m_itemDeleted);
    }

    void onClose() override
    {
        bus().off(Traits::catChangedEvent(), m_catChanged);
        bus().off(Traits::updatedEvent(), m_itemUpdated);
        bus().off(Traits::deletedEvent(), m_itemDeleted);
        ++m_catTicket;
        ++m_listTicket;
    }

    QCoro::Task<> loadCatList() override
    {
        QPointer<ItemListController> self(this);
        m_current = 0;
        const quint64 ticket = ++m_catTicket;
        QList<Category> categories = co_await Traits::categories();
        if (!self || self->m_catTicket != ticket)
            co_return;
        const qint64 total = co_await Traits::count();
        if (!self || self->m_catTicket != ticket)
            co_return;
        Category all;
        all.id = kAllCategoryId;
        all.title = Traits::allTitle();
        all.count = total;
        all.orderNum = kAllOrderNum;
        categories.prepend(all);
        self->m_catList = std::move(categories);
        self->m_current = 0;
        co_await self->loadItemList();
        if (self && self->m_catTicket == ticket)
            self->update();
    }

    QCoro::Task<> loadItemList() override
    {
        QPointer<ItemListController> self(this);
        const quint64 ticket = ++m_listTicket;
        m_isLoadingMore = false; // a page still on its way belongs to the old list
        RecordList<Item> page = co_await Traits::page(currentCategoryId(), 0);
        if (!self || self->m_listTicket != ticket)
            co_return;
        self->m_leftOut = page.unreadable;
        UnreadableNotice::tell(*self, page.unreadable);
        self->m_itemList = std::move(page);
        self->m_isLoading = false;
        ++self->m_landedReloads;
        self->update();
    }

    QCoro::Task<> loadMore() override
    {
        QPointer<ItemListController> self(this);
        m_isLoadingMore = true;
        const quint64 ticket = m_listTicket;
        // The service counts the items it sent that could not be read too.
        RecordList<Item> page = co_await Traits::page(currentCategoryId(), m_itemList.size() + m_leftOut);
        if (!self || self->m_listTicket != ticket)
            co_return;
        self->m_leftOut += page.unreadable;
        UnreadableNotice::tell(*self, page.unreadable);
        self->m_itemList.append(std::move(page));
        // Cleared before the views hear of it, so a view may ask for the next page at once.
        self->m_isLoadingMore = false;
        self->update();
    }

    QCoro::Task<> reorder(int from, int to) override
    {
        const std::optional<OrderMove::Ids> ids = OrderMove::apply(m_itemList, from, to);
        if (!ids)
            co_return;
        update();
        co_await Traits::reorderCall(ids->oldId, ids->newId);
    }

    void reorderToTop(qint64 id) override
    {
        for (int i = 0; i < m_itemList.size(); ++i) {
            if (m_itemList.at(i).id == id) {
                if (i != 0)
                    reorder(i, 0);
                return;
            }
        }
    }

    // Fetches the item again and puts it in place of the last loaded entry
    // with its id; the counts stay.
    QCoro::Task<> onItemUpdate(qint64 id)
    {
        QPointer<ItemListController> self(this);
        const std::optional<Item> item = co_await Traits::info(id);
        if (!self || self->isClosed())
            co_return;
        if (item) {
            for (qsizetype i = self->m_itemList.size() - 1; i >= 0; --i) {
                if (self->m_itemList.at(i).id == item->id) {
                    self->m_itemList[i] = *item;
                    break;
                }
            }
        }
        self->update();
    }

    // Drops the item and lowers the total and the count of its category.
    void onItemDelete(qint64 id)
    {
        std::optional<qint64> categoryId;
        for (const Item &item : std::as_const(m_itemList)) {
            if (item.id == id) {
                if (item.category)
                    categoryId = item.category->id;
                break;
            }
        }
        if (!m_catList.isEmpty())
            --m_catList.first().count;
        if (categoryId) {
            for (Category &category : m_catList) {
                if (category.id == *categoryId) {
                    --category.count;
                    break;
                }
            }
        }
        for (qsizetype i = m_itemList.size() - 1; i >= 0; --i) {
            if (m_itemList.at(i).id == id) {
                m_itemList.removeAt(i);
                break;
            }
        }
        update();
    }

protected:
    ItemListController() = default;

    // Settles a create the service answered (`failure`: what to tell should
    // it be refused): a record made, also one whose record could not be read,
    // is counted and shows in the list; a refusal is told over the pane.
    template <class T>
    static std::optional<T> settleCreate(QPointer<ItemListController> self, Result<T> reply, const QString &failure)
    {
        if (!self || self->isClosed())
            return std::move(reply.data);
        if (!reply.isOk()) {
            self->tellCreateFailed(failure);
            return std::nullopt;
        }
        self->countCreated();
        return std::move(reply.data);
    }

    // After a create in the current category: the total rises once, and the
    // current category too when it is another one; then the first page again.
    void countCreated()
    {
        if (m_current != 0 && !m_catList.isEmpty())
            ++m_catList.first().count;
        if (m_current >= 0 && m_current < m_catList.size())
            ++m_catList[m_current].count;
        update();
        loadItemList();
    }

private:
    QList<Category> m_catList;
    QList<Item> m_itemList;
    EventBus::Listener m_catChanged;
    EventBus::Listener m_itemUpdated;
    EventBus::Listener m_itemDeleted;
};
