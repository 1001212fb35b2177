#pragma once

#include "app/main_window.h"
#include "app/my_app.h"
#include "fake_clock.h"
#include "page/widget/navigation/navigator.h"
#include "test_env.h"

#include <memory>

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
    // Lets queued work (deleteLater, queued slots, resumed coroutines) run.
    static void settle();
};
