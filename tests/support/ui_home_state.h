#pragma once

#include "fake_service.h"
#include "model/festivity.h"
#include "ui_app_fixture.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <optional>

class HomeController;

// The window with a HomeController registered by the test over a fake
// service. The test sets what the service says and has the controller load
// it. The controller's context is marked off screen, so its own start-up
// (update check, sign-out on a failed load) opens nothing; the fake service
// answers the controller's own loads from the same state the test sets, so a
// load that lands late changes nothing.
// The system browser is replaced: opened addresses are collected in `opened`.
struct HomeState
{
    HomeState();
    ~HomeState();

    AppFixture app;
    FakeService service;
    QObject offScreen;
    HomeController *home = nullptr;
    QWidget *page = nullptr; // an empty page on the navigator to hold widgets under test

    // Installed build and version name (the store keys start-up writes).
    void setInstalled(const QString &build, const QString &versionName = QStringLiteral("1.0.0"));
    // The latest release, or none, loaded by the controller.
    void setRelease(std::optional<qint64> build, const QString &downUrl = QStringLiteral("https://dl.test/qyc.exe"));
    void setFestivity(std::optional<Festivity> festivity);
    // The binding "/mp/info" reports (none: not bound), loaded by the controller.
    void setMp(std::optional<qint64> msgOpen);

    // The widget of the topmost dialog route, if the top is a dialog.
    [[nodiscard]] QWidget *topDialog() const;
    template <class T> [[nodiscard]] T *topDialogAs() const
    {
        QWidget *top = topDialog();
        return top ? top->findChild<T *>() : nullptr;
    }

    // A PNG of the given size in the fake service under a fresh address ending in `path`.
    QString servePicture(const QString &path, QSize size, QColor color = QColor(0x33, 0x99, 0xFF));

    static QList<QUrl> opened;

    std::optional<QJsonObject> versionJson;
    std::optional<QJsonObject> festivityJson;
    std::optional<QJsonObject> mpJson;
};
