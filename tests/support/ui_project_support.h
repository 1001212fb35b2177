#pragma once

#include "fake_service.h"
#include "ui_app_fixture.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>

class InfoBar;
class ProjectPage;
struct Project;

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
    // The record "/project/info" answers now, as a list or a card holds it.
    [[nodiscard]] Project record() const;
    // Opens the project's page with its record, as a card does, and waits
    // until its loads have landed.
    ProjectPage *openPage();

    AppFixture app;
    FakeService service;
    qint64 projectId;

private:
    QJsonObject m_served;
};

// The first of the service's projects, as it lists them, for which
// `matches` holds, read through the program's own service.
std::optional<Project> firstProject(const std::function<bool(const Project &)> &matches);

// The bars shown in the window now.
QList<InfoBar *> infoBars(QWidget *window);
QStringList infoBarTitles(QWidget *window);
// The content of the topmost dialog route, if any.
QWidget *topDialog(Navigator &nav);

// Waits for a `T` on top: the topmost dialog route's content or within it;
// nothing when none comes.
template <class T> T *waitForDialog(Navigator &nav)
{
    T *found = nullptr;
    spinUntil([&] {
        QWidget *top = topDialog(nav);
        found = top ? (qobject_cast<T *>(top) ? qobject_cast<T *>(top) : top->findChild<T *>()) : nullptr;
        return found != nullptr;
    });
    return found;
}
