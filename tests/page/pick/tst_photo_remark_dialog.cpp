// The remark dialogs: which tags and remark box are offered, the order of
// chosen tags, the 140-character remark, the on-site save that picks an
// unpicked draft, its failure, and the local save in memory.

#include "controller/controller_registry.h"
#include "controller/pick/project_local_select_controller.h"
#include "controller/tools/pick/select_controller.h"
#include "image_fixtures.h"
#include "page/widget/custom/multi_line_text_box.h"
#include "page/widget/pick/photo_remark_dialog.h"
#include "sample_json.h"
#include "ui_project_support.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kRemark = QStringLiteral("/photo/draft/remark");
const QString kCheck = QStringLiteral("/photo/draft/check");

// Null tags and remark overwrite whatever the sample holds, so a tag or remark found on a draft
// later came from the dialog.
QJsonObject draftJson(qint64 id, int status)
{
    QJsonObject d = SampleJson::draft(id);
    d.insert("status", status);
    d.insert("tags", QJsonValue());
    d.insert("remark", QJsonValue());
    return d;
}

} // namespace

// Each test opens a dialog over a registered controller, sets tags or a remark through its methods
// and clicks done. It then compares what the fake service received with what the controller's
// photo list now holds.
class TestPhotoRemarkDialog : public QObject
{
    Q_OBJECT

    struct OnSite
    {
        ProjectFixture f;
        ProjectLocalSelectController *run = nullptr;
        Project project;

        // Replies are set before the controller is made, since the wait at the end needs the list
        // answer. The registry takes the controller over, so `run` is only borrowed and must not
        // be deleted here.
        OnSite(const QString &tags, qint64 statusRemark)
        {
            // The order matters: index 0 is unpicked draft 101 and index 1 is picked draft 102,
            // and the tests choose their case by index.
            f.service.on("GET", "/photo/draft/list/all",
                         FakeService::ok(QJsonArray{draftJson(101, 0), draftJson(102, 1)}));
            f.service.on("POST", kCheck, FakeService::ok(true));
            project = f.record();
            // No tags means an absent value here, not an empty string.
            project.tags = tags.isEmpty() ? std::nullopt : std::optional<QString>(tags);
            project.statusRemark = statusRemark;
            run = ControllerRegistry::instance().put(std::make_unique<ProjectLocalSelectController>(project),
                                                     idTag(project.id));
            // open() indexes the list with at(), which needs both drafts to have arrived.
            spinUntil([this] { return run->photoList().size() == 2; });
        }
        PhotoRemarkDialog *open(int index)
        {
            auto *d = new PhotoRemarkDialog(run->photoList().at(index), project, run, nullptr, f.app.window.get());
            PhotoRemarkDialog::open(d);
            return d;
        }
    };

private slots:
    // Runs after every test function and every data row, so a controller never carries over to the
    // next row.
    void cleanup() { ControllerRegistry::instance().clear(); }

    void offers_data()
    {
        QTest::addColumn<QString>("tags");
        QTest::addColumn<qint64>("statusRemark");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<bool>("remarkBox");
        QTest::newRow("nothing offered") << "" << qint64(0) << QStringList() << false;
        QTest::newRow("tags and remarks") << "A,B,C" << qint64(1) << QStringList{"A", "B", "C"} << true;
        QTest::newRow("remarks only") << "" << qint64(1) << QStringList() << true;
    }
    void offers()
    {
        QFETCH(QString, tags);
        QFETCH(qint64, statusRemark);
        QFETCH(QStringList, chips);
        QFETCH(bool, remarkBox);
        // The same list is checked twice: as the dialog reports it and as the texts of the chip
        // buttons actually built.
        OnSite s(tags, statusRemark);
        PhotoRemarkDialog *d = s.open(0);
        QCOMPARE(d->offeredTags(), chips);
        QCOMPARE(d->remarkBox()->isVisible(), remarkBox);
        QStringList shown;
        for (QAbstractButton *b : d->findChildren<QAbstractButton *>(QStringLiteral("tagChip")))
            shown << b->text();
        QCOMPARE(shown, chips);
    }

    void tagsInTheOrderChosenAndRemarkLimit()
    {
        OnSite s(QStringLiteral("A,B,C"), 1);
        // The picked draft is used, so the save is about the remark request alone.
        PhotoRemarkDialog *d = s.open(1);
        d->checkTag("C");
        d->checkTag("A");
        d->checkTag("B");
        // A second check of the same tag takes it off: C, A, B becomes C, A. The order left is
        // that of choosing, not the A, B, C of the project.
        d->checkTag("B");
        QCOMPARE(d->tags(), (QStringList{"C", "A"}));
        // One character over the limit: 141 go in and 140 stay, both in the dialog and in the
        // request.
        d->setRemark(QString(141, QLatin1Char('x')));
        QCOMPARE(d->remark().size(), 140);
        d->doneButton()->click();
        QVERIFY(s.f.service.waitForRequests(kRemark, 1));
        const QJsonObject body = s.f.service.requests(kRemark).first().json();
        QCOMPARE(body.value("tags").toString(), QStringLiteral("C,A"));
        QCOMPARE(body.value("remark").toString().size(), 140);
    }

    // Saved with content, an unpicked draft is picked first ("已选择" before
    // "已保存"); a picked one, or a save of nothing, picks nothing.
    void saveOnSite_data()
    {
        QTest::addColumn<int>("index"); // 0 unpicked, 1 picked
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("checks");
        QTest::addColumn<QStringList>("bars");
        QTest::newRow("unpicked with a tag") << 0 << "A"
                                             << "" << 1 << QStringList{"已选择", "已保存"};
        QTest::newRow("picked with a remark") << 1 << ""
                                              << "提亮" << 0 << QStringList{"已保存"};
        QTest::newRow("unpicked with nothing") << 0 << ""
                                               << "" << 0 << QStringList{"已保存"};
    }
    void saveOnSite()
    {
        QFETCH(int, index);
        QFETCH(QString, tag);
        QFETCH(QString, remark);
        QFETCH(int, checks);
        QFETCH(QStringList, bars);
        OnSite s(QStringLiteral("A,B"), 1);
        s.f.service.on("POST", kRemark, FakeService::ok(true));
        PhotoRemarkDialog *d = s.open(index);
        // The dialog goes away by itself after a good save. The guard turns null then, and `d`
        // must not be used past that point.
        const QPointer<PhotoRemarkDialog> guard(d);
        if (!tag.isEmpty())
            d->checkTag(tag);
        d->setRemark(remark);
        d->doneButton()->click();
        QVERIFY(spinUntil([&] { return !guard; }));
        // The counts and titles below are read only once the saved bar is up.
        QVERIFY(spinUntil([&] { return infoBarTitles(s.f.app.window.get()).contains("已保存"); }));
        QCOMPARE(s.f.service.count(kCheck), checks);
        QStringList ours = infoBarTitles(s.f.app.window.get());
        // Other bars may be showing, so only these two titles are kept. Both lists are sorted, so
        // this compares which bars appeared, not their order.
        ours.removeIf([](const QString &t) { return t != QStringLiteral("已选择") && t != QStringLiteral("已保存"); });
        ours.sort();
        bars.sort();
        QCOMPARE(ours, bars);
        const PhotoDraft &saved = s.run->photoList().at(index);
        // Nothing entered is stored as an absent value in the controller's draft.
        QCOMPARE(saved.tags, tag.isEmpty() ? std::nullopt : std::optional<QString>(tag));
        QCOMPARE(saved.remark, remark.isEmpty() ? std::nullopt : std::optional<QString>(remark));
        // The draft ends up picked if it was so at the start (index 1) or if a pick request was
        // sent; only the row with nothing entered leaves 0.
        QCOMPARE(saved.status, index == 1 || checks == 1 ? 1 : 0);
        const QJsonObject body = s.f.service.requests(kRemark).first().json();
        QCOMPARE(body.value("remark").toString(), remark); // the empty text when erased
    }

    void failedSaveKeepsTheDialog()
    {
        OnSite s(QStringLiteral("A,B"), 1);
        s.f.service.on("POST", kRemark, FakeService::envelope("0105", "项目已锁定"));
        PhotoRemarkDialog *d = s.open(0);
        const QPointer<PhotoRemarkDialog> guard(d);
        d->checkTag("B");
        d->doneButton()->click();
        QVERIFY(spinUntil([&] { return infoBarTitles(s.f.app.window.get()).contains("操作失败："); }));
        QVERIFY(guard);
        QCOMPARE(d->tags(), QStringList{"B"});
        // The draft is unpicked and has a tag, so a good save would pick it. After a refused one
        // no pick request has gone out.
        QCOMPARE(s.f.service.count(kCheck), 0);
        // The chosen tag lives only in the dialog; the controller's draft is unchanged.
        QCOMPARE(s.run->photoList().at(0).tags, std::nullopt);
    }

    void localSavesInMemory()
    {
        ProjectFixture f;
        QJsonObject setting = SampleJson::projectSetting();
        setting.insert("tags", "瘦脸,美白");
        setting.insert("statusRemark", 1);
        f.service.on("GET", "/project/global/setting", FakeService::ok(setting));
        QTemporaryDir dir;
        const QString path = dir.filePath("a.jpg");
        ImageFixtures::writeFile(path, ImageFixtures::jpeg(ImageFixtures::photoLike(QSize(40, 30))));
        auto *run = ControllerRegistry::instance().put(std::make_unique<SelectController>());
        QCoro::waitFor(run->loadPhotos(dir.path(), {path}));
        // The setting arrives separately from the photos, and the offered tags come from it, so
        // the dialog waits for it.
        QVERIFY(spinUntil([run] { return run->projectSetting().has_value(); }));
        // Forgets the requests made while loading, so the last check sees only what the dialog
        // causes.
        f.service.clearRequests();
        auto *d = new PhotoRemarkDialog(run->photoList().first(), run, f.app.window.get());
        PhotoRemarkDialog::open(d);
        QCOMPARE(d->offeredTags(), (QStringList{"瘦脸", "美白"}));
        d->checkTag("美白");
        d->setRemark("去痘");
        d->doneButton()->click();
        // Read straight after the click with no waiting: the local save is done before click()
        // returns.
        QCOMPARE(run->photoList().first().tags, std::optional<QString>("美白"));
        QCOMPARE(run->photoList().first().remark, std::optional<QString>("去痘"));
        // Unlike on site, saving a tag and a remark here does not pick the photo.
        QCOMPARE(run->photoList().first().selected, 0);
        QVERIFY(f.service.requests().isEmpty());
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file rather
// than in a header.
QTEST_MAIN(TestPhotoRemarkDialog)
#include "tst_photo_remark_dialog.moc"
