// The local stand-in service answers the program's own services with records
// they accept, and applies the simple changes to its data.

#include "dev_server_process.h"
#include "service/back_music_service.h"
#include "service/base_service.h"
#include "service/festivity_service.h"
#include "service/item_photo_service.h"
#include "service/login_service.h"
#include "service/notification_service.h"
#include "service/photo_draft_service.h"
#include "service/photo_final_service.h"
#include "service/photog_home_service.h"
#include "service/photog_mp_service.h"
#include "service/photog_service.h"
#include "service/plan_service.h"
#include "service/project_service.h"
#include "service/qiniu_service.h"
#include "service/version_service.h"
#include "test_env.h"
#include "utils/common_util.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTest>
#include <QUuid>

#include <algorithm>

namespace {

// Collects a whole list by asking at the offset of what it holds so far, until a page comes back
// empty. Pages of 20, 20 and 5 are asked for at 0, 20, 40 and 45, the last finding nothing. A
// `page` that ignored its offset would keep this going forever.
template <class Page> auto allPages(Page page)
{
    // decltype doesn't run the call: it only takes the list type from it, and no request is made
    // here.
    decltype(page(0)) all;
    for (;;) {
        const auto next = page(all.size());
        if (next.isEmpty())
            return all;
        all += next;
    }
}

// Asks page after page until the search for a key ends.
// Every page of a search: what the pages found, and the state of the last.
template <class Find> auto searchAll(Find find)
{
    // `all` starts as a copy of the first look and then takes in later finds and the latest state.
    // Its nextOffset stays that of the first look, so callers should read only `found` and
    // `state`.
    auto look = find(0);
    auto all = look;
    while (look.state == decltype(look)::State::Further) {
        look = find(look.nextOffset);
        all.found.insert(look.found);
        all.state = look.state;
    }
    return all;
}

// A new UUID in each call keeps the key apart from the sample records and from other keys of the
// run. Id128 writes it as 32 hex digits without braces or dashes.
QString newKey(const QString &kind)
{
    return QStringLiteral("photo/%1/%2-60x40-.jpg").arg(kind, QUuid::createUuid().toString(QUuid::Id128));
}

} // namespace

// All tests share one server process and one sign-in, and what a test changes stays changed for
// those after it. Qt Test runs the slots in the order they are declared, so everyListReads counts
// the sample records before simpleChangesApply and registeredPhotosAreFoundByKey alter them. A new
// test that changes data belongs after it.
class TestDevserverServices : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    DevServerProcess server;

    // Asks the server anew on each call, so the list shows what earlier steps changed.
    QList<Project> allProjects()
    {
        return allPages([](qsizetype offset) { return await(ProjectService::search(QString(), offset, 0)); });
    }
    // Gives a default Project when nothing matches, so callers check its id before they go on. The
    // result is a copy: it doesn't follow later changes on the server.
    Project firstWith(const std::function<bool(const Project &)> &match)
    {
        const QList<Project> list = allProjects();
        const auto it = std::find_if(list.begin(), list.end(), match);
        return it == list.end() ? Project{} : *it;
    }

private slots:
    // The order matters: the address can be set once the server is up, and signing in needs the
    // address. When a check fails here, Qt Test skips the test functions instead of running them
    // without a server.
    void initTestCase()
    {
        env = std::make_unique<TestEnv>();
        env->writeVersionKeys();
        QVERIFY(server.start());
        AppSettings s = AppSettings::instance();
        s.apiBaseUrl = QUrl(server.origin());
        env->setSettings(s);
        QVERIFY(server.signIn());
    }
    void cleanupTestCase() { env.reset(); }

    // Every sample record of every list reads: a record the services refused
    // would empty its whole list.
    void everyListReads()
    {
        const QList<Project> projects = allProjects();
        QVERIFY(projects.size() >= 25);
        // Newest first. With a strict comparison two projects of the same time may stand in either
        // order.
        QVERIFY(std::is_sorted(projects.begin(), projects.end(),
                               [](const Project &a, const Project &b) { return a.createTime > b.createTime; }));
        QSet<qint64> statuses;
        QSet<QString> months;
        int drafts = 0;
        for (const Project &p : projects) {
            statuses.insert(p.status);
            months.insert(QDateTime::fromMSecsSinceEpoch(p.createTime).toString(QStringLiteral("yyyy-MM")));
            const QList<PhotoDraft> list =
                allPages([&p](qsizetype offset) { return await(PhotoDraftService::getList(p.id, offset)); });
            // The count in the project's record must agree with what the pages really hold, so a
            // record dropped on reading shows up as a difference. The picked and the final photos
            // are held to their counts the same way.
            QCOMPARE(list.size(), p.draftPhotoCount);
            drafts += int(list.size());
            QCOMPARE(await(PhotoDraftService::getListBySelect(p.id, 0, 9999)).size(), p.draftPhotoSelectCount);
            QCOMPARE(
                allPages([&p](qsizetype offset) { return await(PhotoFinalService::getList(p.id, offset)); }).size(),
                p.finalPhotoCount);
            // value_or turns a missing answer into a default project, whose id then fails the
            // comparison, where reading an empty optional would be undefined.
            QCOMPARE(await(ProjectService::getInfo(p.id)).value_or(Project{}).id, p.id);
            QVERIFY(!await(ProjectService::getLogList(p.id, 0)).isEmpty());
            // Only projects from status 2 on must have somebody who selects; for status 1 nothing
            // is asked.
            if (p.status >= 2)
                QVERIFY(!await(ProjectService::getSelectUsers(p.id)).isEmpty());
        }
        QVERIFY(drafts > 500);
        // Each status from 1 to 6 must occur among the samples, and the message names the one that
        // is missing. simpleChangesApply relies on there being a project of status 2.
        for (qint64 s = 1; s <= 6; ++s)
            QVERIFY2(statuses.contains(s), qPrintable(QString::number(s)));
        QVERIFY(months.size() >= 4);
        QVERIFY(!allPages([](qsizetype offset) { return await(ProjectService::getListByRemoved(offset)); }).isEmpty());
        QCOMPARE(await(ProjectService::getAllProjectNames()).size(), projects.size());
        QVERIFY(await(ProjectService::getGlobalSetting()));
        QCOMPARE(await(BackMusicService::getList()).size(), 6);
    }

    // Most checks here only ask that a record comes back at all: the optional is empty when there
    // is none.
    void accountRecordsRead()
    {
        const auto photog = await(PhotogService::getInfo());
        QVERIFY(photog);
        QCOMPARE(photog->id, 10086);
        QVERIFY(await(PhotogMpService::getInfo()));
        QVERIFY(await(PhotogMpService::getQrCode()));
        QVERIFY(await(PhotogService::getMiniCode())
                    .value_or(QString())
                    .startsWith(QLatin1String("data:image/png;base64,")));
        const auto home = await(PhotogHomeService::getInfo());
        QVERIFY(home && !home->tabs.isEmpty() && !home->portfolios.isEmpty());
        const auto festivity = await(FestivityService::getCurrent());
        QVERIFY(festivity && festivity->dialogCover);
        const auto version = await(VersionService::getLastVersion());
        QVERIFY(version && version->version > 100);
        QVERIFY(!await(QiniuService::getUploadKey()).isEmpty());

        // A notice fed by hand arrives with the next poll, once.
        QCOMPARE(await(BaseService::postData(QStringLiteral("/dev/notify"))).value(QStringLiteral("code")).toString(),
                 QStringLiteral("0000"));
        const QList<Noti> batch = await(NotificationService::getList());
        // QCOMPARE leaves the function when it fails, so batch[0] is read only when there is
        // exactly one notice.
        QCOMPARE(batch.size(), 1);
        QCOMPARE(batch[0].type, 1);
        QVERIFY(await(NotificationService::getList()).isEmpty());
    }

    // Each change is followed by a fresh read where the answer alone wouldn't prove that the
    // server kept it. The fixed plan ids rest on the server's sample data: 7099 doesn't exist,
    // 7001 already has a project and 7007 is free.
    void simpleChangesApply()
    {
        // Create (bound to a free plan), rename, bin, restore, delete forever.
        QCOMPARE(await(ProjectService::create(QStringLiteral("测试项目"), 7099)).message, QStringLiteral("计划不存在"));
        QCOMPARE(await(ProjectService::create(QStringLiteral("测试项目"), 7001)).message,
                 QStringLiteral("该计划已有关联的项目"));
        const Result<Project> created = await(ProjectService::create(QStringLiteral("测试项目"), 7007));
        QCOMPARE(created.code, QStringLiteral("0000"));
        const qint64 id = created.data->id;
        // The plan now names its project, and follows its title.
        QCOMPARE(await(PlanService::getInfo(7007)).value_or(Plan{}).project.value_or(ProjectSimple{}).id, id);
        QCOMPARE(await(ProjectService::rename(id, QStringLiteral("改名了"))).data->title, QStringLiteral("改名了"));
        QCOMPARE(await(PlanService::getInfo(7007)).value_or(Plan{}).project.value_or(ProjectSimple{}).title,
                 QStringLiteral("改名了"));
        // Removing is in two stages: in the bin the project keeps its record with statusRemoved 1
        // but leaves the list of names, and only removeProjectForever makes getInfo come back
        // empty and frees the plan.
        QCOMPARE(await(ProjectService::removeProject(id)).data->statusRemoved, 1);
        QVERIFY(!await(ProjectService::getAllProjectNames()).contains(QStringLiteral("改名了")));
        QCOMPARE(await(ProjectService::unRemoveProject(id)).data->statusRemoved, 0);
        QVERIFY(await(ProjectService::removeProjectForever(id)).isOk());
        QVERIFY(!await(ProjectService::getInfo(id)));
        QVERIFY(!await(PlanService::getInfo(7007)).value_or(Plan{}).project); // free again

        // Drafts: recommend, pick at the desk, remark, order by name, delete.
        const Project p = firstWith([](const Project &x) { return x.status == 2 && x.draftPhotoCount > 10; });
        QVERIFY(p.id);
        QList<PhotoDraft> drafts = await(PhotoDraftService::getList(p.id, 0));
        PhotoDraft d = drafts.first();
        QVERIFY(await(PhotoDraftService::recommend(p.id, {d.id})));
        // Turns the pick round, whichever way the sample had it, so that the comparison further
        // down can't pass on the old state.
        d.status = d.isPicked() ? 0 : 1;
        QVERIFY(await(PhotoDraftService::check(d)).isOk());
        QVERIFY(await(PhotoDraftService::remarkAndTag(d, {QStringLiteral("瘦脸")}, QStringLiteral("提亮"))).isOk());
        // With 2 and false the drafts come back by name, ascending, as the sort check below
        // expects.
        QVERIFY(await(ProjectService::changeOrderType(p.id, 2, false)));
        // Every page: in name order the changed draft may sit past the first one.
        const qint64 pid = p.id;
        drafts = allPages([pid](qsizetype offset) { return await(PhotoDraftService::getList(pid, offset)); });
        // QString's < compares by character code, not by the rules of a language, so the server
        // has to sort the same way.
        QVERIFY(std::is_sorted(drafts.begin(), drafts.end(), [](const PhotoDraft &a, const PhotoDraft &b) {
            return a.originalName < b.originalName;
        }));
        // Looked up by id, because the new order may have moved the draft away from the front.
        const auto changed =
            std::find_if(drafts.begin(), drafts.end(), [&d](const PhotoDraft &x) { return x.id == d.id; });
        QVERIFY(changed != drafts.end());
        QCOMPARE(changed->isRecommend, 1);
        QCOMPARE(changed->status, d.status);
        QCOMPARE(changed->remark, std::optional<QString>(QStringLiteral("提亮")));
        const qint64 before = await(ProjectService::getInfo(p.id))->draftPhotoCount;
        // One id exists and the other doesn't: the answer carries the code 0103, yet the draft
        // that exists is deleted, so the count falls by exactly one.
        QCOMPARE(await(PhotoDraftService::remove(p.id, {d.id, 999999999})).code, QStringLiteral("0103"));
        QCOMPARE(await(ProjectService::getInfo(p.id))->draftPhotoCount, before - 1);

        // A locked project unlocks.
        const Project locked = firstWith([](const Project &x) { return x.isLocked(); });
        QVERIFY(locked.id);
        QVERIFY(await(ProjectService::unlock(locked.id)));
        // Reads the project again, since `locked` still holds the state from before the call.
        QVERIFY(!await(ProjectService::getInfo(locked.id))->isLocked());

        // Reminders switch.
        QVERIFY(await(PhotogMpService::closeMsg()));
        QCOMPARE(await(PhotogMpService::getInfo())->msgOpen, 0);
    }

    // A photo registered under a key is found by that key among its owner's
    // photos, on whatever page it lands; a key never registered is not.
    void registeredPhotosAreFoundByKey()
    {
        // More drafts than one page holds, so the search has to go on beyond the first page before
        // it can say that a key is absent.
        const Project p = firstWith([](const Project &x) { return x.draftPhotoCount > PhotoDraftService::kPageSize; });
        QVERIFY(p.id);
        const qint64 pid = p.id;
        using State = PhotoLookup<PhotoDraft>::State;

        // Two keys looked for at once: the one registered is found, the other
        // not, once the list has ended.
        const QString draftKey = newKey(QStringLiteral("draft"));
        QVERIFY(await(PhotoDraftService::create(pid, draftKey, QStringLiteral("找我.jpg"), 10, {}, 0)).isOk());
        const QString never = newKey(QStringLiteral("draft"));
        // The lambda may capture by reference because searchAll calls it only before returning.
        // Both keys go along with each request, and `at` is where the next look starts.
        const auto drafts = searchAll([&](qint64 at) {
            return await(PhotoDraftService::findByKeys(pid, {draftKey, never}, at));
        });
        // Absent is about the key still missing when the list ends; it doesn't take back the one
        // found, which is why `found` is checked apart from it.
        QCOMPARE(drafts.state, State::Absent);
        QCOMPARE(drafts.found.keys(), QList<QString>{draftKey});
        QCOMPARE(drafts.found.value(draftKey).value_or(PhotoDraft{}).originalName, QStringLiteral("找我.jpg"));

        const QString finalKey = newKey(QStringLiteral("final"));
        QVERIFY(await(PhotoFinalService::create(pid, finalKey, QStringLiteral("精修.jpg"), 10, {})).isOk());
        // Here the single key is registered, so it is enough that it turns up on one of the pages
        // looked at.
        QVERIFY(searchAll([&](qint64 at) {
                    return await(PhotoFinalService::findByKeys(pid, {finalKey}, at));
                }).found.contains(finalKey));

        const QString portKey = newKey(QStringLiteral("port"));
        // The owner is given by a fixed id, 2001 here and 3001 for the combo photo below, so both
        // have to exist in the server's sample data.
        QVERIFY(await(PhotoPortService::create(2001, portKey, QStringLiteral("作品.jpg"), 10, QStringLiteral("{}")))
                    .isOk());
        QVERIFY(searchAll([&](qint64 at) {
                    return await(PhotoPortService::findByKeys(2001, {portKey}, at));
                }).found.contains(portKey));

        const QString comboKey = newKey(QStringLiteral("combo"));
        QVERIFY(await(PhotoComboService::create(3001, comboKey, QStringLiteral("套系.jpg"), 10, QStringLiteral("{}")))
                    .isOk());
        QVERIFY(searchAll([&](qint64 at) {
                    return await(PhotoComboService::findByKeys(3001, {comboKey}, at));
                }).found.contains(comboKey));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it,
// or the test wouldn't link.
QTEST_GUILESS_MAIN(TestDevserverServices)
#include "tst_devserver_services.moc"
