#pragma once

#include "platform/once.h"

#include <QColor>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

class DialogHost;

// Options of a modal dialog route.
struct DialogOptions
{
    bool barrierDismissible = false; // a click outside closes it
    bool escapeCloses = true;
    QColor barrier = QColor(0, 0, 0, 0x8A);
    bool centred = true; // false: the content places itself (floating frames)
};

// One entry of the navigator's stack: a page or a modal dialog.
class Route final : public QObject
{
    Q_OBJECT
public:
    enum class Kind
    {
        Page,
        Dialog
    };

    Route(Kind kind, QString name, QString location, QWidget *widget, DialogOptions options = {});
    ~Route() override;

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString location() const { return m_location; }
    [[nodiscard]] QWidget *widget() const { return m_widget; }
    [[nodiscard]] const DialogOptions &options() const { return m_options; }
    [[nodiscard]] bool isPopped() const { return m_popped.isDone(); }

    // Completes with the value the route was popped with.
    [[nodiscard]] const Once<QVariant> &popped() const { return m_popped; }

private:
    friend class Navigator;
    Kind m_kind;
    QString m_name;
    QString m_location;
    QPointer<QWidget> m_widget; // the page, or the dialog's host
    DialogOptions m_options;
    Once<QVariant> m_popped;
};

// A handle on a pushed route that stays valid after the route is gone.
class RouteHandle
{
public:
    RouteHandle() = default;
    explicit RouteHandle(Route *route)
        : m_route(route)
        , m_popped(route->popped())
    {}
    [[nodiscard]] bool isOpen() const { return m_route && !m_route->isPopped(); }
    [[nodiscard]] Route *route() const { return m_route; }
    // The value the route was popped with, once it is.
    QCoro::Task<QVariant> result() const;

private:
    QPointer<Route> m_route;
    Once<QVariant> m_popped;
};

// The one navigator of the window: a stack of page routes with modal dialog
// routes on top, a route table of named locations and a redirect that runs
// on every navigation. Dialogs are shown and awaited, never run in a nested loop.
class Navigator final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Navigator)
public:
    using PageFactory = std::function<QWidget *()>;
    using Redirect = std::function<QString(const QString &location)>;

    explicit Navigator(QWidget *parent = nullptr);
    ~Navigator() override;

    // The navigator of the main window (or of a test's window).
    static Navigator *root();
    static void setRoot(Navigator *navigator);
    // The navigator that holds `context` (a page, a dialog or a widget in
    // them); the root one for anything outside a navigator.
    static Navigator *of(const QObject *context);
    // The navigator a route belongs to, while it does.
    static Navigator *of(const RouteHandle &route);

    void addRoute(const QString &location, const QString &name, PageFactory factory);
    void setRedirect(Redirect redirect) { m_redirect = std::move(redirect); }
    [[nodiscard]] QString locationOf(const QString &name) const;

    // Named locations (the redirect applies).
    void go(const QString &location); // replaces the whole stack
    void pushNamed(const QString &name);
    void pushReplacementNamed(const QString &name); // replaces the current route
    // Unnamed page routes.
    RouteHandle push(QWidget *page);
    RouteHandle showDialog(QWidget *content, const DialogOptions &options = {});

    [[nodiscard]] bool canPop() const { return m_routes.size() > 1; }
    // Pops the topmost route; false when only the first one is left.
    bool pop(const QVariant &result = {});
    void popUntilFirst();
    // Pops that very route (and nothing else); false when it is gone already.
    bool remove(Route *route, const QVariant &result = {});
    // Pops the route whose widget holds `w` (a dialog closing itself).
    bool popRouteOf(QWidget *w, const QVariant &result = {});

    [[nodiscard]] int depth() const { return int(m_routes.size()); }
    [[nodiscard]] Route *top() const { return m_routes.isEmpty() ? nullptr : m_routes.last(); }
    [[nodiscard]] QString currentLocation() const; // location of the topmost named page
    [[nodiscard]] QWidget *currentPage() const;

signals:
    void routesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Entry
    {
        QString location;
        QString name;
        PageFactory factory;
    };
    Route *makeNamed(const QString &location);
    void addRoute(Route *route);
    void popRoute(Route *route, const QVariant &result);
    void relayout();

    QList<Entry> m_table;
    Redirect m_redirect;
    QList<Route *> m_routes;
};
