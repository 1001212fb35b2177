#include "controller/home_controller.h"

#include "routes.h"

void HomeController::logout()
{
    Routes::signOut(context());
}
