#pragma once

#include "fake_service.h"
#include "ui_app_fixture.h"

#include <QList>

#include <chrono>

class HomeController;
class HomePage;
class InfoBar;

// The signed-in home window over a scripted service, on a fake clock. The
// standing replies describe a quiet account: the photographer, no notices,
// no promotion, no newer release.
struct HomeFixture
{
    HomeFixture();
    // Ends the session and lets the requests still out come back, so none
    // of them is resent into the next test's service.
    ~HomeFixture();

    AppFixture app;
    FakeService service;

    // Signs in, shows the home page and waits until the photographer is loaded.
    bool start();
    // The program is killed and started again on the same configuration
    // folder, signed in as it was: nothing of the first run is left but what
    // it had saved by then.
    bool restart();
    [[nodiscard]] HomeController *home() const;
    [[nodiscard]] HomePage *page() const;
    [[nodiscard]] Navigator &nav() const { return app.nav(); }

    // Visible info bars of the window, oldest first.
    [[nodiscard]] QList<InfoBar *> bars() const;
    // Dialog routes open now.
    [[nodiscard]] int openDialogs() const;

    void advance(std::chrono::milliseconds by) { app.clock.advance(by); }
    // One poll tick: moves the clock on by the poll interval and waits until
    // that poll's reply has been taken in (`then` holds, or a short while).
    bool poll(const std::function<bool()> &then = {});
    // Waits until every request the window sent has its reply, but those the
    // service holds, and what the replies set off has run.
    bool settle();
    // Waits until at most `open` requests are still out (held ones count),
    // so that moving the clock on times none of the others out.
    static bool quiet(int open = 0);

    // The photographer as the service sends it, with an avatar the fake serves.
    [[nodiscard]] QJsonObject photog(qint64 storageUsed = 512000, qint64 storage = 1048576) const;
};
