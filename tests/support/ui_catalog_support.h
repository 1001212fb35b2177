#pragma once

#include "event_bus.h"
#include "fake_catalog.h"
#include "fake_service.h"
#include "ui_app_fixture.h"

#include <QStringList>

class ItemCard;
class ReorderableGrid;

// The window over a fake service that answers for the portfolios or the
// packages of FakeCatalog, with the events of the catalog recorded in order
// as "name" or "name:argument".
struct CatalogFixture
{
    explicit CatalogFixture(const QString &kind = QStringLiteral("portfolio"), int items = 7);
    ~CatalogFixture();

    AppFixture app;
    FakeService service;
    FakeCatalog catalog;
    QStringList heard;

    [[nodiscard]] Navigator &nav() const { return app.nav(); }
    // The widget of that type in the topmost route, if any.
    template <class T> [[nodiscard]] T *top() const
    {
        Route *route = app.nav().top();
        if (!route || !route->widget())
            return nullptr;
        if (auto *w = qobject_cast<T *>(route->widget()))
            return w;
        return route->widget()->findChild<T *>();
    }
    // Presses the confirm button of the confirmation on top, after checking its title.
    void confirmTop(const QString &title);
    // Titles and contents of the info bars shown now.
    [[nodiscard]] QStringList bars() const;
    // Waits until every request sent so far has its reply (or is held by the
    // service) and what the replies set off has run; false if it never does.
    [[nodiscard]] bool drain() const;

private:
    QList<std::pair<QString, EventBus::Listener>> m_listeners;
};

// Drags the card at list index `from` of `grid` with the mouse, as a user
// does, and drops it where the card at `to` stands.
void dragCard(ReorderableGrid *grid, int from, int to);
