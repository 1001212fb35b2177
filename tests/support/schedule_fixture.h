#pragma once

#include "controller/controller_registry.h"
#include "fake_clock.h"
#include "fake_schedule.h"
#include "fake_service.h"
#include "platform/clock.h"
#include "service/http_client.h"
#include "test_env.h"

// A configuration of its own over the fake service keeping a schedule, the
// injected clock at `nowMs`, for a test of the schedule's controllers. At its
// end what is on its way lands, the registry lets the controllers go, and the
// clock goes.
struct ScheduleFixture
{
    TestEnv env;
    FakeClock clock;
    FakeService service;
    FakeSchedule schedule;

    explicit ScheduleFixture(qint64 nowMs)
        : clock(nowMs)
    {
        clock.install();
        service.start();
        env.useService(service);
        env.writeVersionKeys();
        schedule.serve(service);
    }
    ~ScheduleFixture()
    {
        quiet();
        ControllerRegistry::instance().clear();
        service.setHandler({});
        Clock::setInstance(nullptr);
    }
    ScheduleFixture(const ScheduleFixture &) = delete;
    ScheduleFixture &operator=(const ScheduleFixture &) = delete;

    // No exchange left open.
    static bool quiet()
    {
        return spinUntil([] { return HttpClient::openExchanges() == 0; });
    }
};
