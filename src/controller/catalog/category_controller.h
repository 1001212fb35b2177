#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/catalog_item.h"
#include "model/result.h"
#include "utils/order_move.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

// What the category dialog reads of its controller, whatever the kind.
class CategoryControllerBase : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CategoryControllerBase)
public:
    [[nodiscard]] virtual int categoryCount() const = 0;
    [[nodiscard]] virtual qint64 categoryId(int index) const = 0;
    [[nodiscard]] virtual QString categoryTitle(int index) const = 0;

    // Fetches the categories (none on failure) and tells the views.
    virtual QCoro::Task<> loadCatList() = 0;
    // Each of these sends one request; when the service accepts, the list is
    // reloaded (not awaited) and the change announced. A refusal shows
    // nothing and announces nothing; a create whose answer was lost and is
    // not in the list says "网络不佳" over the view, and one whose earlier
    // request is not told yet says so. The create: whether it was made.
    virtual QCoro::Task<bool> createCat(QString title) = 0;
    virtual QCoro::Task<> updateCat(qint64 id, QString title) = 0;
    virtual QCoro::Task<> remove(qint64 id) = 0;
    // The order-number move of the chips, shown at once; then the request.
    virtual QCoro::Task<> reorder(int from, int to) = 0;

protected:
    CategoryControllerBase() = default;
};

// The service calls of the category dialog that portfolio (`Item` Portfolio)
// and package (Combo) categories make alike; defined beside the services, out
// of the views' sight.
template <class Item> struct CatalogCategoryCalls
{
    using Category = CatalogCategory<Item>;

    static QCoro::Task<QList<Category>> list();
    static QCoro::Task<Result<Category>> create(QString title);
    // A lost answer not settled, or an earlier create not told yet; nothing for a refusal.
    static std::optional<QString> createFailure(const Result<Category> &reply);
    static QCoro::Task<std::optional<Category>> update(qint64 id, QString title);
    static QCoro::Task<bool> remove(qint64 id);
    static QCoro::Task<bool> reorder(qint64 oldId, qint64 newId);
};

// The categories of one kind. `Traits` names the record, the event and the
// service: Category; changedEvent(); list(), create(title) (the envelope),
// createFailure(reply) (what a failed create tells, when anything),
// update(id, title), remove(id), reorder(oldId, newId).
template <class Traits> class CategoryController : public CategoryControllerBase
{
public:
    using Category = typename Traits::Category;

    [[nodiscard]] const QList<Category> &catList() const { return m_catList; }

    [[nodiscard]] int categoryCount() const override { return int(m_catList.size()); }
    [[nodiscard]] qint64 categoryId(int index) const override { return m_catList.value(index).id; }
    [[nodiscard]] QString categoryTitle(int index) const override { return m_catList.value(index).title; }

    void onInit() override { loadCatList(); }

    QCoro::Task<> loadCatList() override
    {
        QPointer<CategoryController> self(this);
        const quint64 ticket = ++m_ticket;
        QList<Category> list = co_await Traits::list();
        if (!self || self->isClosed() || self->m_ticket != ticket)
            co_return; // a later load (after the next change) has the newer list
        self->m_catList = std::move(list);
        self->update();
    }

    QCoro::Task<bool> createCat(QString title) override
    {
        QPointer<CategoryController> self(this);
        const Result<Category> reply = co_await Traits::create(title);
        if (reply.isOk()) {
            accepted(self);
            co_return true;
        }
        const std::optional<QString> said = Traits::createFailure(reply);
        if (said && self && !self->isClosed() && self->isMounted())
            self->shell().notify(self->context(), {.title = *said});
        co_return false;
    }

    QCoro::Task<> updateCat(qint64 id, QString title) override
    {
        QPointer<CategoryController> self(this);
        const std::optional<Category> updated = co_await Traits::update(id, title);
        if (updated)
            accepted(self);
    }

    QCoro::Task<> remove(qint64 id) override
    {
        QPointer<CategoryController> self(this);
        if (co_await Traits::remove(id))
            accepted(self);
    }

    QCoro::Task<> reorder(int from, int to) override
    {
        QPointer<CategoryController> self(this);
        const std::optional<OrderMove::Ids> ids = OrderMove::apply(m_catList, from, to);
        if (!ids)
            co_return;
        update();
        if (co_await Traits::reorder(ids->oldId, ids->newId))
            accepted(self);
    }

protected:
    CategoryController() = default;

private:
    // The service took the change: the list again (not awaited), and the
    // event, also when the dialog has closed meanwhile.
    static void accepted(const QPointer<CategoryController> &self)
    {
        if (self && !self->isClosed())
            self->loadCatList();
        bus().emit(Traits::changedEvent());
    }

    QList<Category> m_catList;
    quint64 m_ticket = 0;
};
