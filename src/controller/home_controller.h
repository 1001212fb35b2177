#pragma once

#include "controller/controller.h"

// The signed-in state of the home window. Registered once by the home page,
// which owns it and whose view is its context.
class HomeController final : public Controller
{
    Q_OBJECT
public:
    HomeController() = default;

    // The sign-out: reached by the request frame on "0001" (by name, queued),
    // by the user menu and by a failed load of the photographer.
    Q_INVOKABLE void logout();
};
