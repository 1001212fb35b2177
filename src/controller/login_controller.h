#pragma once

#include "controller/controller.h"

// The sign-in form's state; its view is the form.
class LoginController final : public Controller
{
    Q_OBJECT
public:
    LoginController() = default;
};
