/*
 * Sets up the signed-in window over a fake service answering for one project, and reads back what
 * the window shows. `m_served` is the one source of the project's data: serveProject fills it and
 * registers it as the answer, and record() parses the same object, so a page opened from the
 * record agrees with what the service sends.
 */
#include "ui_project_support.h"

#include "model/project.h"
#include "page/project_page.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/navigation/dialog_host.h"
#include "sample_json.h"
#include "service/project_service.h"

ProjectFixture::ProjectFixture(qint64 id, const QJsonObject &overrides)
    : projectId(id)
{
    service.start();
    app.env.useService(service);
    app.env.writeVersionKeys();
    // The answers are registered before signIn and start, so they are ready for requests made from
    // there on.
    serveProject(overrides);
    service.on("GET", QStringLiteral("/plan/info/project"), FakeService::ok());
    service.on("GET", QStringLiteral("/project/users"), FakeService::ok(QJsonArray{SampleJson::userProject(501)}));
    service.on("GET", QStringLiteral("/music/list"),
               FakeService::ok(QJsonArray{SampleJson::backMusic(1), SampleJson::backMusic(2)}));
    service.on("GET", QStringLiteral("/project/logs"), FakeService::ok(QJsonArray{}));
    app.signIn();
    app.app->start();
    app.window->resize(MainWindow::kWidth, MainWindow::kHeight);
    app.window->show();
}

ProjectFixture::~ProjectFixture() = default;

QJsonObject ProjectFixture::project(qint64 id, const QJsonObject &overrides)
{
    QJsonObject p = SampleJson::project(id);
    // A key the sample has gets the override's value and one it lacks is added; a nested object is
    // replaced whole, not merged.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

void ProjectFixture::serveProject(const QJsonObject &overrides)
{
    m_served = project(projectId, overrides);
    service.on("GET", QStringLiteral("/project/info"), FakeService::ok(m_served));
}

Project ProjectFixture::record() const
{
    // A record that does not parse becomes a default Project instead of an error.
    return Project::fromJson(m_served).value_or(Project{});
}

ProjectPage *ProjectFixture::openPage()
{
    ProjectPage::open(record());
    auto *page = qobject_cast<ProjectPage *>(app.nav().currentPage());
    // With another kind of page on top, null is returned without waiting.
    if (page)
        waitForQuiet();
    return page;
}

std::optional<Project> firstProject(const std::function<bool(const Project &)> &matches)
{
    for (const Project &p : await(ProjectService::search(QString(), 0, 0))) {
        if (matches(p))
            return p;
    }
    return std::nullopt;
}

QList<InfoBar *> infoBars(QWidget *window)
{
    QList<InfoBar *> bars;
    for (InfoBar *b : window->findChildren<InfoBar *>()) {
        if (b->isVisible())
            bars.append(b);
    }
    return bars;
}

QStringList infoBarTitles(QWidget *window)
{
    QStringList titles;
    for (InfoBar *b : infoBars(window))
        titles << b->title();
    return titles;
}

QWidget *topDialog(Navigator &nav)
{
    Route *top = nav.top();
    if (!top || top->kind() != Route::Kind::Dialog)
        return nullptr;
    // A dialog route whose widget is not a DialogHost also gives null.
    auto *host = qobject_cast<DialogHost *>(top->widget());
    return host ? host->content() : nullptr;
}
