/*
 * Keeps a stack of page and dialog routes and makes the child widgets match it. A change puts a
 * route on with addRoute() or takes one off the list and hands it to popRoute(), then calls
 * relayout(), which sets geometry, visibility and stacking order and emits routesChanged.
 * popRoute() leaves m_routes alone, so its callers remove the route first. Popped routes and their
 * widgets are freed through deleteLater() and so outlive the call that popped them.
 */
#include "page/widget/navigation/navigator.h"

#include "controller/controller.h"
#include "page/widget/custom/popup_layer.h"
#include "page/widget/navigation/dialog_host.h"

#include <QResizeEvent>

namespace {
// Becomes null by itself when that navigator is destroyed; the next one constructed then takes its
// place.
QPointer<Navigator> g_root;

// The kit's pop-ups show on the root navigator as dialog routes behind a
// transparent, dismissible barrier.
class RootPopupLayer final : public PopupLayer
{
public:
    Handle showPopup(QWidget *popup) override
    {
        QPointer<Navigator> nav = g_root;
        DialogOptions options;
        options.barrierDismissible = true;
        options.barrier = Qt::transparent;
        // The host recentres such content only while it still sits where the host last put it, so
        // a pop-up that moves itself stays there.
        options.centred = false;
        const RouteHandle route = nav->showDialog(popup, options);
        // The host centres its content once; let it, then the pop-up takes its own place.
        if (auto *host = qobject_cast<DialogHost *>(popup->parentWidget()))
            host->placeContent();
        // A navigator being torn down has dropped its routes already.
        return {[route] { return route.isOpen(); },
                [nav, route] {
                    if (route.isOpen() && nav)
                        nav->remove(route.route());
                }};
    }

    void closePageOf(QWidget *w) override
    {
        if (Navigator *nav = Navigator::of(w))
            nav->popRouteOf(w);
    }
};

PopupLayer *rootPopupLayer()
{
    static RootPopupLayer layer;
    // Null while there is no root, because showPopup() needs a navigator to put its route on.
    return g_root ? &layer : nullptr;
}
} // namespace

Route::Route(Kind kind, QString name, QString location, QWidget *widget, DialogOptions options)
    : m_kind(kind)
    , m_name(std::move(name))
    , m_location(std::move(location))
    , m_widget(widget)
    , m_options(std::move(options))
{}

Route::~Route()
{
    // A route deleted without being popped, as in the navigator's destructor, still completes here
    // with an empty value, so its waiters are not left hanging.
    m_popped.fire({});
}

QCoro::Task<QVariant> RouteHandle::result() const
{
    // Waits on the handle's own member, not on the route, which may be deleted meanwhile. The
    // coroutine reaches that member through `this`, so keep the handle alive until the wait is
    // over.
    co_return co_await m_popped;
}

Navigator::Navigator(QWidget *parent)
    : QWidget(parent)
{
    if (!g_root)
        g_root = this;
    PopupLayer::setRootLookup(&rootPopupLayer);
}

Navigator::~Navigator()
{
    // Pages and dialogs are children and go with us; wake whoever waits on them.
    const auto routes = m_routes;
    // Emptied before the deletes: each one fires a result, and code reacting to it must not find
    // deleted routes in the stack.
    m_routes.clear();
    for (Route *r : routes)
        delete r;
}

Navigator *Navigator::root()
{
    return g_root;
}

void Navigator::setRoot(Navigator *navigator)
{
    g_root = navigator;
}

Navigator *Navigator::of(const QObject *context)
{
    // The search starts at the context itself; a null context skips the loop and gets the root.
    for (const QObject *o = context; o; o = o->parent()) {
        if (auto *nav = qobject_cast<Navigator *>(const_cast<QObject *>(o)))
            return nav;
    }
    return root();
}

Navigator *Navigator::of(const RouteHandle &route)
{
    // A popped route keeps its parent until its deferred deletion, so a non-null answer does not
    // mean the route is open; callers check isOpen() too.
    return route.route() ? qobject_cast<Navigator *>(route.route()->parent()) : nullptr;
}

void Navigator::addRoute(const QString &location, const QString &name, PageFactory factory)
{
    m_table.append({location, name, std::move(factory)});
}

QString Navigator::locationOf(const QString &name) const
{
    for (const Entry &e : m_table) {
        if (e.name == name)
            return e.location;
    }
    // An unknown name gives an empty location, which pushNamed() still sends through the redirect
    // and the table.
    return {};
}

Route *Navigator::makeNamed(const QString &asked)
{
    // The redirect runs once per navigation; its answer is looked up as it stands. If two entries
    // share a location, the one added first wins.
    const QString location = m_redirect ? m_redirect(asked) : asked;
    for (const Entry &e : m_table) {
        if (e.location == location) {
            QWidget *page = e.factory();
            return new Route(Route::Kind::Page, e.name, e.location, page);
        }
    }
    // An unknown location shows an empty page.
    return new Route(Route::Kind::Page, QString(), location, new QWidget);
}

void Navigator::go(const QString &location)
{
    // The redirect and the page factory run while the stack is empty. The new page is then added
    // before the old routes are popped, topmost first, so code reacting to their results finds the
    // new page in place.
    const auto old = m_routes;
    m_routes.clear();
    addRoute(makeNamed(location));
    for (auto it = old.crbegin(); it != old.crend(); ++it)
        popRoute(*it, {});
    relayout();
}

void Navigator::pushNamed(const QString &name)
{
    addRoute(makeNamed(locationOf(name)));
    relayout();
}

void Navigator::pushReplacementNamed(const QString &name)
{
    // Takes whatever is on top, a dialog included, in which case the page beneath stays. On an
    // empty stack this is a plain push.
    Route *old = m_routes.isEmpty() ? nullptr : m_routes.takeLast();
    addRoute(makeNamed(locationOf(name)));
    if (old)
        popRoute(old, {});
    relayout();
}

RouteHandle Navigator::push(QWidget *page)
{
    auto *route = new Route(Route::Kind::Page, QString(), QString(), page);
    addRoute(route);
    relayout();
    return RouteHandle(route);
}

RouteHandle Navigator::showDialog(QWidget *content, const DialogOptions &options)
{
    // The host records the current focus widget in its constructor, so it has to be built before
    // the focus moves to it.
    auto *host = new DialogHost(content, options, this);
    auto *route = new Route(Route::Kind::Dialog, QString(), QString(), host, options);
    // remove() looks the pointer up in the stack before using it, so a request that comes after
    // the route was popped does nothing.
    connect(host, &DialogHost::dismissRequested, this, [this, route] { remove(route); });
    addRoute(route);
    relayout();
    host->setFocus();
    return RouteHandle(route);
}

void Navigator::addRoute(Route *route)
{
    route->setParent(this);
    if (QWidget *w = route->widget()) {
        w->setParent(this);
        w->setGeometry(rect());
    }
    // The widget is not shown yet; callers follow up with relayout().
    m_routes.append(route);
}

bool Navigator::pop(const QVariant &result)
{
    if (m_routes.size() <= 1)
        return false;
    Route *route = m_routes.takeLast();
    popRoute(route, result);
    relayout();
    return true;
}

void Navigator::popUntilFirst()
{
    while (m_routes.size() > 1)
        popRoute(m_routes.takeLast(), {});
    relayout();
}

bool Navigator::remove(Route *route, const QVariant &result)
{
    // Unlike pop(), this does not stop at the first route, so it can leave the stack empty.
    if (!route || !m_routes.contains(route))
        return false;
    m_routes.removeOne(route);
    popRoute(route, result);
    relayout();
    return true;
}

bool Navigator::popRouteOf(QWidget *w, const QVariant &result)
{
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        QWidget *rw = (*it)->widget();
        if (rw && (rw == w || rw->isAncestorOf(w)))
            return remove(*it, result);
    }
    return false;
}

void Navigator::popRoute(Route *route, const QVariant &result)
{
    if (QWidget *w = route->widget()) {
        // The mark is set before hide(), so that anything hiding sets off can already see it.
        // Deletion is deferred because the pop may come from a signal of this very widget.
        w->setProperty(Controller::kUnmountedProperty, true);
        w->hide();
        w->deleteLater();
    }
    route->m_popped.fire(result);
    route->deleteLater();
}

QString Navigator::currentLocation() const
{
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        // Pages from push() have no location and are passed over: with a named page, an unnamed
        // page and a dialog stacked in that order, the named page's location is returned.
        if ((*it)->kind() == Route::Kind::Page && !(*it)->location().isEmpty())
            return (*it)->location();
    }
    return {};
}

QWidget *Navigator::currentPage() const
{
    for (auto it = m_routes.crbegin(); it != m_routes.crend(); ++it) {
        if ((*it)->kind() == Route::Kind::Page)
            return (*it)->widget();
    }
    return nullptr;
}

void Navigator::relayout()
{
    // Only the topmost page and the dialogs above it are shown.
    qsizetype topPage = -1;
    for (qsizetype i = m_routes.size() - 1; i >= 0; --i) {
        if (m_routes.at(i)->kind() == Route::Kind::Page) {
            topPage = i;
            break;
        }
    }
    // With page A, page B and a dialog, topPage is 1: A is hidden, B and the dialog are shown.
    // Raising from the bottom up leaves the dialog in front. Without a page topPage stays -1 and
    // all the dialogs show.
    for (qsizetype i = 0; i < m_routes.size(); ++i) {
        QWidget *w = m_routes.at(i)->widget();
        if (!w)
            continue;
        w->setGeometry(rect());
        const bool visible = i >= topPage;
        w->setVisible(visible);
        if (visible)
            w->raise();
    }
    // After a dialog closes, the one beneath it gets the focus here, so Esc reaches its host.
    if (Route *t = top(); t && t->kind() == Route::Kind::Dialog && t->widget())
        t->widget()->setFocus();
    Q_EMIT routesChanged();
}

void Navigator::resizeEvent(QResizeEvent *)
{
    // A window resize touches only geometry, hidden pages included; visibility, order and
    // routesChanged belong to stack changes.
    for (Route *r : m_routes) {
        if (QWidget *w = r->widget())
            w->setGeometry(rect());
    }
}
