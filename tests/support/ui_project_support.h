#pragma once

#include "fake_service.h"
#include "ui_app_fixture.h"

#include <QJsonObject>
#include <QStringList>

class InfoBar;

// The window signed in on the home route over a fake service that answers
// for one project: its record (built from the sample with `overrides`), no
// bound plan, one picker, the songs and an empty log.
struct ProjectFixture
{
    explicit ProjectFixture(qint64 projectId = 7, const QJsonObject &overrides = {});
    ~ProjectFixture();

    // The sample project with `overrides` applied.
    static QJsonObject project(qint64 id, const QJsonObject &overrides = {});
    // Replaces what "/project/info" answers.
    void serveProject(const QJsonObject &overrides);

    AppFixture app;
    FakeService service;
    qint64 projectId;
};

// The bars shown in the window now.
QList<InfoBar *> infoBars(QWidget *window);
QStringList infoBarTitles(QWidget *window);
// The content of the topmost dialog route, if any.
QWidget *topDialog(Navigator &nav);
