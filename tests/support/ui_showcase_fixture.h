#pragma once

#include "fake_cloud_store.h"
#include "fake_service.h"
#include "ui_app_fixture.h"

#include <QJsonObject>
#include <QStringList>

class HomeController;

// The window with a HomeController over a scripted service that keeps a
// photographer and a showcase record the way the back end does: a save of
// the showcase changes the record the next load reads. The controller's own
// view is off screen, so nothing of its start-up shows; the test's widgets go
// on `page`. Uploads go to `store`.
struct ShowcaseFixture
{
    ShowcaseFixture();
    ~ShowcaseFixture();

    AppFixture app;
    FakeService service;
    FakeCloudStore store;
    QObject offScreen;
    HomeController *home = nullptr;
    QWidget *page = nullptr;

    // What "/photog/info" and "/photog/home/info" answer.
    QJsonObject photogJson;
    QJsonObject homeJson;
    // Held back (released with service.release): the next so many showcase loads.
    int holdHomeInfo = 0;
    // When set, what every showcase save answers; the record then stays as it is.
    std::optional<FakeService::Reply> saveReply;

    // Loads both records into the controller (true when both came).
    bool load();

    [[nodiscard]] QWidget *topDialog() const;
    template <class T> [[nodiscard]] T *topDialogAs() const
    {
        QWidget *top = topDialog();
        return top ? top->findChild<T *>() : nullptr;
    }
    [[nodiscard]] int openDialogs() const;
    // Titles of the info bars shown now, oldest first.
    [[nodiscard]] QStringList barTitles() const;
    // The bodies of the showcase saves so far.
    [[nodiscard]] QList<QJsonObject> saves() const;

    // Waits until at most `open` requests are still out (held ones count).
    static bool quiet(int open = 0);

    // A picture in the fake service under a fresh address.
    QString servePicture(const QString &name, QSize size = QSize(64, 64));
};
