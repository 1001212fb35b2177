#pragma once

#include "fake_service.h"
#include "test_env.h"

#include <memory>

// A fake service and a private store pointing at it, for one test function:
// start() in init(), stop() in cleanup().
struct ServiceFixture
{
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<FakeService> service;

    [[nodiscard]] bool start()
    {
        env = std::make_unique<TestEnv>();
        service = std::make_unique<FakeService>();
        if (!service->start())
            return false;
        env->useService(*service);
        env->writeVersionKeys();
        return true;
    }
    void stop()
    {
        endExchanges();
        service.reset();
        env.reset();
    }
};
