#pragma once

#include "app/main_window.h"
#include "app/my_app.h"
#include "controller/controller.h"
#include "fake_clock.h"
#include "page/widget/navigation/navigator.h"
#include "test_env.h"

#include <memory>

class DevServerProcess;
class HomeController;

// The real window and application frame over a private store, on a fake clock.
struct AppFixture
{
    AppFixture();
    ~AppFixture();

    TestEnv env;
    FakeClock clock;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MyApp> app;

    [[nodiscard]] Navigator &nav() const { return *window->navigator(); }
    // Stores a photographer, as a sign-in does.
    void signIn();
    // Signs in, registers a HomeController over `offScreen` (marked unmounted:
    // its own start-up opens nothing), pushes an empty page for the widgets
    // under test and shows the window. False when the window is not exposed.
    bool showOffScreenHome(QObject &offScreen, HomeController *&home, QWidget *&page);
    // Starts `dev` (unless it runs already), points the program at it, signs
    // in there and starts the application in a shown, full-size window.
    // False when any step fails.
    bool startOnDevServer(DevServerProcess &dev);
    // Starts `dev` and points the program at it, then starts the application
    // signed out, as a first start does: the window shows the sign-in page.
    bool startSignedOutOnDevServer(DevServerProcess &dev);
    // Lets queued work (deleteLater, queued slots, resumed coroutines) run.
    static void settle();

private:
    void showStarted();
};

// The last widget of type T in `window` that is visible and not being taken
// off the screen, once there is one; null when none comes within `timeoutMs`
// (0: the one shown now, if any).
template <class T> T *shownChild(QWidget *window, int timeoutMs = kWaitLimitMs)
{
    T *found = nullptr;
    spinUntil(
        [&] {
            for (T *w : window->findChildren<T *>()) {
                if (w->isVisible() && Controller::isShown(w))
                    found = w;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}
