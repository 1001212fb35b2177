// The list a create is settled by is read within bounds: a list that never
// ends, or one that answers slowly page after page, is given up as unknown,
// and the create does not go out, since a lost answer could then not be
// settled.

#include "fake_clock.h"
#include "fake_projects.h"
#include "fake_service.h"
#include "service/create_lookup.h"
#include "service/http_client.h"
#include "service/project_service.h"
#include "test_env.h"

#include <QTest>

namespace {

const QString kSearch = QStringLiteral("/project/list/search");
const QString kCreate = QStringLiteral("/project/create");

} // namespace

class TestCreateLookup : public QObject
{
    Q_OBJECT

private slots:
    void theListIsReadWithinBounds_data()
    {
        QTest::addColumn<qint64>("msPerPage"); // the fake clock moves on this much while a page is read
        QTest::addColumn<int>("pages");
        QTest::newRow("a list that never ends") << qint64(0) << CreateLookups::kMaxPages;
        // Each page within the client's wait, together past the budget.
        QTest::newRow("a list slow page after page") << qint64(4000) << int(CreateLookups::kReadBudget.count() / 4000);
    }

    void theListIsReadWithinBounds()
    {
        QFETCH(qint64, msPerPage);
        QFETCH(int, pages);

        TestEnv env;
        FakeClock clock;
        clock.install();
        FakeService service;
        QVERIFY(service.start());
        env.useService(service);
        env.writeVersionKeys();
        // Full pages of other projects, as many as are asked for.
        qint64 nextId = 1;
        service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path == kCreate)
                return FakeService::hangUp();
            if (r.path != kSearch)
                return std::nullopt;
            clock.advance(std::chrono::milliseconds(msPerPage));
            QJsonArray page;
            for (int i = 0; i < ProjectService::kPageSize; ++i)
                page.append(FakeProjects::project(nextId++, QStringLiteral("其他")));
            return FakeService::ok(page);
        });

        const Result<Project> made = await(ProjectService::create(QStringLiteral("海边婚纱")));
        // Nothing would tell a new record from an old one: nothing is sent.
        QCOMPARE(made.code, ResultCode::network);
        QCOMPARE(made.message, QStringLiteral("网络不佳"));
        QCOMPARE(service.count(kSearch), pages);
        QCOMPARE(service.count(kCreate), 0);
        waitForQuiet(&service);
        service.setHandler({});
        Clock::setInstance(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestCreateLookup)
#include "tst_create_lookup.moc"
