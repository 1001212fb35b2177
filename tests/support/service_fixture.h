#pragma once

#include "fake_clock.h"
#include "fake_service.h"
#include "platform/clock.h"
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

// A fake service for each test function beside one fake clock for every one
// of the class: a request of one function may still be winding down (its
// time-out timer comes from the clock) when the next begins. installClock()
// in initTestCase(), removeClock() in cleanupTestCase().
struct ClockedServiceFixture : ServiceFixture
{
    std::unique_ptr<FakeClock> clock;

    void installClock()
    {
        clock = std::make_unique<FakeClock>();
        clock->install();
    }
    void removeClock()
    {
        waitForQuiet();
        Clock::setInstance(nullptr);
        clock.reset();
    }
};
