#pragma once

#include "controller/controller_registry.h"
#include "controller/upload/upload_controller.h"
#include "fake_clock.h"
#include "fake_cloud_store.h"
#include "recording_shell.h"
#include "service_fixture.h"

#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

// What a test of the upload queue stands on, for one test function: the
// scripted service, a cloud store of the test's own put in as the queue's,
// the injected clock, a shell recording what the window would show, and a
// folder for the photos. A test class derives from it beside QObject:
// startUploadFixture() in init(), stopUploadFixture() in cleanup().
struct UploadQueueFixture
{
    ServiceFixture f;
    std::unique_ptr<FakeCloudStore> store;
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<RecordingShell> shell;
    std::unique_ptr<QTemporaryDir> dir;
    QPointer<UploadController> queue;

    [[nodiscard]] bool startUploadFixture()
    {
        if (!f.start())
            return false;
        store = std::make_unique<FakeCloudStore>();
        if (!store->start())
            return false;
        store->install();
        clock = std::make_unique<FakeClock>();
        clock->install();
        shell = std::make_unique<RecordingShell>();
        dir = std::make_unique<QTemporaryDir>();
        return dir->isValid();
    }
    // The queue goes first, and what it still asks winds down before the
    // service does.
    void stopUploadFixture()
    {
        ControllerRegistry::instance().clear();
        waitForQuiet(f.service.get(), 2000);
        shell.reset();
        dir.reset();
        clock.reset();
        store.reset();
        f.stop();
    }

    // The photo at `path` to upload as `type` into the project or catalogue 77.
    static UploadItemPtr uploadItem(const QString &path, int type, int quality)
    {
        auto it = std::make_shared<UploadItem>();
        it->type = type;
        it->target = {77, QStringLiteral("婚纱样片")};
        it->name = QFileInfo(path).fileName();
        it->file = path;
        it->fileSize = QFileInfo(path).size();
        it->quality = quality;
        return it;
    }
};
