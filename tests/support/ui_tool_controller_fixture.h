#pragma once

#include "controller/controller_registry.h"
#include "fake_clock.h"
#include "hostile_folders.h"
#include "recording_shell.h"
#include "test_env.h"
#include "ui_file_dialogs.h"

#include <QObject>

// What a batch tool's controller is tested on: a configuration of its own,
// the injected clock, a shell recording what the window would show, file
// dialogs the test answers, the view the controller belongs to and a folder
// for the photos. At its end the clock's pending single shots run, then the
// registry lets the controller go, before its view does.
struct ToolControllerFixture
{
    TestEnv env;
    FakeClock clock;
    RecordingShell shell;
    ScriptedFileDialogs dialogs;
    QObject view;
    HostileFolders::TempDir shoot;

    ToolControllerFixture() { clock.install(); }
    ~ToolControllerFixture()
    {
        clock.finishSingleShots();
        ControllerRegistry::instance().clear();
    }
    ToolControllerFixture(const ToolControllerFixture &) = delete;
    ToolControllerFixture &operator=(const ToolControllerFixture &) = delete;
};
