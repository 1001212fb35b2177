// The create-project dialog and its plan picker.

#include "fake_service.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/project/plan_row.h"
#include "page/widget/project/plan_select_dialog.h"
#include "page/widget/project/project_create_dialog.h"
#include "ui_app_fixture.h"
#include "ui_type_text.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The one path the fixture's handler answers. Tests also use it to look up, count and release
// requests.
const QString kDay = QStringLiteral("/plan/list/day");

// Works in local time, so a midnight built here matches the dayTime the picker sends and can serve
// as a key of days.
qint64 ms(QDate day, QTime time)
{
    return QDateTime(day, time).toMSecsSinceEpoch();
}

// combo and project start out as JSON null, meaning a plan without either. With status 0 or 1 such
// a plan can be picked; status 2 counts as ended.
QJsonObject planJson(qint64 id, const QString &name, qint64 time, qint64 status, bool bound = false)
{
    QJsonObject p{{QStringLiteral("id"), id},
                  {QStringLiteral("name"), name},
                  {QStringLiteral("mobile"), QStringLiteral("13800138000")},
                  {QStringLiteral("time"), time},
                  {QStringLiteral("price"), 39900},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("payStatus"), 1},
                  {QStringLiteral("combo"), QJsonValue()},
                  {QStringLiteral("project"), QJsonValue()}};
    // insert overwrites the null stored above, and having a project is what makes the picker
    // refuse the plan whatever its status.
    if (bound)
        p.insert(QStringLiteral("project"), QJsonObject{{QStringLiteral("id"), 1030},
                                                        {QStringLiteral("title"), QStringLiteral("已有项目")},
                                                        {QStringLiteral("cover"), QString()},
                                                        {QStringLiteral("status"), 2},
                                                        {QStringLiteral("statusRemoved"), 0}});
    return p;
}

// value() throws if the JSON does not parse, so a broken sample stops the test at once.
Plan plan(const QJsonObject &json)
{
    return Plan::fromJson(json).value();
}

// The surroundings for tests that open dialogs: a shown window, a navigator and a service that
// answers from days. Fill days before opening a picker. Members are destroyed in reverse order, so
// days and service are gone before app is.
struct DialogFixture
{
    AppFixture app;
    FakeService service;
    QHash<qint64, QJsonArray> days; // local midnight -> plans

    DialogFixture()
    {
        service.start();
        app.env.useService(service);
        // The window has to be wide enough for the dialog to reach its full width, which
        // planFieldShowsThePlan compares with kWidth.
        app.window->resize(1280, 800);
        app.window->show();
        // A plain bottom page: once the dialogs above it are closed, top() finds nothing in it and
        // gives null.
        app.nav().push(new QWidget);
        // The handler captures this and reads days, so it must not outlive the fixture; the
        // destructor takes it out again.
        service.setHandler([this](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kDay)
                return std::nullopt;
            // A day that was not entered gives an empty array, which the picker sees as a day
            // without plans.
            return FakeService::ok(days.value(r.queryValue(QStringLiteral("dayTime")).toLongLong()));
        });
    }
    ~DialogFixture()
    {
        waitForQuiet(&service); // replies on their way land first
        service.setHandler({});
    }

    // Searches below the widget of the top route and leaves lower routes out. While the picker is
    // open it hides the create dialog from this search, and a null answer for the picker means it
    // has closed.
    template <class T> T *top() const
    {
        Route *route = app.nav().top();
        return route && route->widget() ? route->widget()->findChild<T *>() : nullptr;
    }
    // Visibility counts too, since a bar may still be a child of the window when it is no longer
    // shown.
    [[nodiscard]] bool barShown(const QString &title) const
    {
        for (InfoBar *b : app.window->findChildren<InfoBar *>()) {
            if (b->title() == title && b->isVisible())
                return true;
        }
        return false;
    }
    // Gives null when the click opened no picker. Otherwise it waits for the first load, so that
    // rows() reflects the day's reply.
    PlanSelectDialog *openPicker(ProjectCreateDialog *dialog)
    {
        AppFixture::settle(); // a closed picker's result arrives on the next loop turn
        QTest::mouseClick(dialog->planField(), Qt::LeftButton);
        auto *picker = top<PlanSelectDialog>();
        if (picker)
            spinUntil([picker] { return !picker->isLoading(); });
        return picker;
    }
    // Gives null for an unknown id. The tests use the result directly, so ask for ids that were
    // put into the day shown.
    static PlanRow *row(PlanSelectDialog *picker, qint64 id)
    {
        for (PlanRow *r : picker->rows()) {
            if (r->plan().id == id)
                return r;
        }
        return nullptr;
    }
};

} // namespace

// Most tests start the dialog with launch, which returns while the dialog is still open, so the
// test can click and type and then watch the result. The static texts and the handling of late
// replies are tested on widgets built directly, without a route.
class TestProjectCreateDialog : public QObject
{
    Q_OBJECT
private slots:
    void textsFromAPlan()
    {
        AppFixture f;
        const Plan p = plan(planJson(1, QStringLiteral("婚纱"), ms(QDate(2024, 7, 3), QTime(9, 5)), 0));
        QCOMPARE(ProjectCreateDialog::planFieldText(p), QStringLiteral("婚纱  2024.07.03 09:05"));
        // The suggested title takes month and day with leading zeros and leaves out year and time.
        QCOMPARE(ProjectCreateDialog::titleText(p), QStringLiteral("婚纱.07.03"));
        ProjectCreateDialog dialog(p);
        QCOMPARE(dialog.titleBox()->text(), QStringLiteral("婚纱.07.03"));
        QCOMPARE(dialog.planField()->text(), QStringLiteral("婚纱  2024.07.03 09:05"));
        QVERIFY(dialog.planField()->isReadOnly());
        QCOMPARE(dialog.titleBox()->maxLength(), 20);
        QCOMPARE(dialog.planField()->maxLength(), 100);
    }

    // Opened with a plan, the dialog takes the whole width it may have and the
    // plan field shows a plan's name and time in full; a name too long for
    // it shows its beginning.
    void planFieldShowsThePlan_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fits");
        QTest::newRow("a usual name") << QStringLiteral("王大锤・校园写真") << true;
        QTest::newRow("a long name") << QStringLiteral("西湖边的婚纱外景拍摄与晚宴跟拍全天套餐") << false;
    }
    void planFieldShowsThePlan()
    {
        QFETCH(QString, name);
        QFETCH(bool, fits);
        DialogFixture f;
        const auto result =
            launch(ProjectCreateDialog::open(plan(planJson(1, name, ms(QDate(2024, 7, 3), QTime(9, 5)), 0))));
        auto *dialog = f.top<ProjectCreateDialog>();
        QVERIFY(dialog);
        AppFixture::settle();
        QCOMPARE(dialog->width(), ProjectCreateDialog::kWidth);
        QLineEdit *field = dialog->planField();
        const QMargins margins = field->textMargins();
        // What remains of the field's width for text.
        const int room = field->width() - margins.left() - margins.right() - 2 * 9; // the box's padding and border
        // Compared with fits in both directions: the long name has to overflow, or the cursor
        // check below would prove nothing.
        QCOMPARE(field->fontMetrics().horizontalAdvance(field->text()) <= room, fits);
        // setText leaves the cursor at the end and a QLineEdit scrolls to keep it in view, so
        // position 0 is what shows the beginning of a long text.
        QCOMPARE(field->cursorPosition(), 0);
        // Closing the dialog lets open() finish before the fixture goes away.
        f.app.nav().pop();
        QVERIFY(spinUntil([&] { return result->has_value(); }));
    }

    void completing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title"); // empty: refused
        QTest::addColumn<bool>("byEnter");
        // Trimming takes the ends off and keeps the space between the two words.
        QTest::newRow("trimmed, by the button")
            << QStringLiteral("  西湖 婚纱 ") << QStringLiteral("西湖 婚纱") << false;
        QTest::newRow("Enter in the box") << QStringLiteral("毕业照") << QStringLiteral("毕业照") << true;
        QTest::newRow("spaces only") << QStringLiteral("   ") << QString() << false;
        QTest::newRow("nothing, by Enter") << QString() << QString() << true;
        // The box itself stops at its maximum length of 20, so the last character never gets in
        // and the title is accepted.
        QTest::newRow("21 characters stop at 20") << QStringLiteral("一二三四五六七八九十一二三四五六七八九十多")
                                                  << QStringLiteral("一二三四五六七八九十一二三四五六七八九十") << true;
    }
    void completing()
    {
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(bool, byEnter);
        DialogFixture f;
        // The result has two layers. The outer one is empty while the dialog is open; the inner
        // one is empty when it was cancelled and holds the map when it was completed.
        const auto result = launch(ProjectCreateDialog::open());
        auto *dialog = f.top<ProjectCreateDialog>();
        QVERIFY(dialog);
        QVERIFY(dialog->planField()->text().isEmpty());
        typeText(dialog->titleBox(), typed);
        if (byEnter)
            QTest::keyClick(dialog->titleBox(), Qt::Key_Return);
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        AppFixture::settle();
        if (title.isEmpty()) {
            QVERIFY(f.barShown(QStringLiteral("请填写项目名称")));
            QCOMPARE(f.top<ProjectCreateDialog>(), dialog); // still open, with its text
            // The refused text stays as typed, spaces included: trimming applies to the title
            // handed back, not to the box.
            QCOMPARE(dialog->titleBox()->text(), typed);
            QVERIFY(!result->has_value());
            // A refusal does not finish open(), so the test cancels to end it.
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
            QVERIFY(spinUntil([&] { return result->has_value(); }));
            QVERIFY(!result->value().has_value());
            return;
        }
        QVERIFY(spinUntil([&] { return result->has_value(); }));
        const QVariantMap map = result->value().value();
        QCOMPARE(map.value(QStringLiteral("title")).toString(), title);
        // A missing key gives an invalid QVariant, so this holds when no plan was picked.
        QVERIFY(!map.value(QStringLiteral("planId")).isValid());
    }

    // The picker: what can be chosen, and the typed title is kept.
    void pickingAPlan()
    {
        DialogFixture f;
        const QDate today = f.app.clock.now().date();
        // Serves both as the key of days and as the base of the plans' times: 9 * 3600000 ms after
        // it is 09:00.
        const qint64 midnight = ms(today, QTime(0, 0));
        // The four plans cover the outcomes: 1 has a status that could be chosen but already has a
        // project, 2 has ended, 3 and 4 can be chosen.
        const QJsonObject bound = planJson(1, QStringLiteral("甲"), midnight + 9 * 3600000, 1, true);
        const QJsonObject ended = planJson(2, QStringLiteral("乙"), midnight + 10 * 3600000, 2);
        const QJsonObject shot = planJson(3, QStringLiteral("丙"), midnight + 11 * 3600000, 1);
        const QJsonObject waiting = planJson(4, QStringLiteral("丁"), midnight + 14 * 3600000, 0);
        f.days.insert(midnight, QJsonArray{bound, ended, shot, waiting});

        const auto result = launch(ProjectCreateDialog::open());
        auto *dialog = f.top<ProjectCreateDialog>();
        // Typed before the plan is picked, since picking must not put the plan's own title in its
        // place.
        typeText(dialog->titleBox(), QStringLiteral("我的标题"));
        PlanSelectDialog *picker = f.openPicker(dialog);
        QVERIFY(picker);
        QCOMPARE(picker->day(), std::optional<QDate>(today)); // no plan given: today
        auto *frame = f.top<CommonDialog>();
        QCOMPARE(frame->options().title, QStringLiteral("选择档期计划"));
        QCOMPARE(picker->countLabel()->text(),
                 QStringLiteral("本日共4个计划（仅可绑定状态为「待拍摄」或「已拍摄」的计划）"));
        QCOMPARE(DialogFixture::row(picker, 1)->marker(), PlanRow::Marker::Bound);
        QCOMPARE(DialogFixture::row(picker, 2)->marker(), PlanRow::Marker::None);
        QCOMPARE(DialogFixture::row(picker, 3)->marker(), PlanRow::Marker::Selectable);

        // Rows that cannot be chosen still take clicks: they answer with a bar that names the
        // reason and leave the selection empty.
        QTest::mouseClick(DialogFixture::row(picker, 1), Qt::LeftButton);
        QVERIFY(f.barShown(QStringLiteral("该计划已有关联的项目")));
        QTest::mouseClick(DialogFixture::row(picker, 2), Qt::LeftButton);
        QVERIFY(f.barShown(QStringLiteral("该计划已结束")));
        QVERIFY(!picker->selected());
        QTest::mouseClick(DialogFixture::row(picker, 3), Qt::LeftButton); // 已拍摄 can be chosen
        QCOMPARE(DialogFixture::row(picker, 3)->marker(), PlanRow::Marker::Selected);
        QTest::mouseClick(DialogFixture::row(picker, 3), Qt::LeftButton); // a second click clears it
        QVERIFY(!picker->selected());
        QTest::mouseClick(DialogFixture::row(picker, 4), Qt::LeftButton);
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        // The picker's result reaches the dialog on a later turn of the event loop, so it cannot
        // be read straight after the click.
        QVERIFY(spinUntil([&] { return dialog->chosenPlan().has_value(); }));
        QCOMPARE(dialog->chosenPlan()->id, 4);
        QCOMPARE(dialog->planField()->text(), ProjectCreateDialog::planFieldText(plan(waiting)));
        QCOMPARE(dialog->titleBox()->text(), QStringLiteral("我的标题"));

        QTest::keyClick(dialog->titleBox(), Qt::Key_Return);
        QVERIFY(spinUntil([&] { return result->has_value(); }));
        // The plan goes back as its id alone, next to the title.
        QCOMPARE(result->value()->value(QStringLiteral("planId")).toLongLong(), 4);
    }

    // Opened with a plan: that plan's day, that plan marked; 确定 with nothing
    // selected, or a day without plans, leaves the plan as it was.
    void pickerWithAGivenPlan()
    {
        DialogFixture f;
        const QDate day(2024, 7, 3);
        const QJsonObject given = planJson(5, QStringLiteral("婚纱"), ms(day, QTime(9, 5)), 0);
        // The key is the day's midnight, not the plan's own 09:05, because the picker asks by day.
        f.days.insert(ms(day, QTime(0, 0)), QJsonArray{given});
        const auto result = launch(ProjectCreateDialog::open(plan(given)));
        auto *dialog = f.top<ProjectCreateDialog>();
        PlanSelectDialog *picker = f.openPicker(dialog);
        QCOMPARE(f.service.requests(kDay).last().queryValue(QStringLiteral("dayTime")),
                 QString::number(ms(day, QTime(0, 0))));
        // With value_or a missing selection becomes a failed comparison instead of an exception.
        QCOMPARE(picker->selected().value_or(Plan{}).id, 5);
        QCOMPARE(DialogFixture::row(picker, 5)->marker(), PlanRow::Marker::Selected);
        // The given plan comes preselected, so one click on its row clears it and 确定 is pressed
        // with nothing selected.
        QTest::mouseClick(DialogFixture::row(picker, 5), Qt::LeftButton); // cleared
        QTest::mouseClick(picker->confirmButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.top<PlanSelectDialog>() == nullptr; }));
        QCOMPARE(dialog->chosenPlan().value_or(Plan{}).id, 5);

        // A day without plans: no 确定, only the frame closes it.
        picker = f.openPicker(dialog);
        QVERIFY(picker);
        // 4 July is not in days, so the fixture answers with an empty list.
        picker->changeDay(day.addDays(1));
        QVERIFY(spinUntil([&] { return !picker->isLoading(); }));
        QVERIFY(picker->emptyLabel()->isVisible());
        QCOMPARE(picker->emptyLabel()->text(), QStringLiteral("本日暂无计划"));
        QVERIFY(!picker->confirmButton()->isVisible());
        // Closing by the frame brings no choice back, so plan 5 has to survive this way out as
        // well.
        CommonDialog::closeOf(picker);
        QVERIFY(spinUntil([&] { return f.top<PlanSelectDialog>() == nullptr; }));
        QCOMPARE(dialog->chosenPlan().value_or(Plan{}).id, 5);
    }

    // Days changed quickly: the reply of an older day never fills a newer one.
    void anOlderDaysReplyIsDropped()
    {
        DialogFixture f;
        const QDate day(2024, 7, 3);
        f.days.insert(ms(day, QTime(0, 0)), QJsonArray{planJson(6, QStringLiteral("慢"), ms(day, QTime(9, 0)), 0)});
        // Replaces the fixture's handler: the reply for 3 July is held until released, while other
        // days are answered at once.
        f.service.setHandler([&f, day](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != kDay)
                return std::nullopt;
            const qint64 asked = r.queryValue(QStringLiteral("dayTime")).toLongLong();
            FakeService::Reply reply = FakeService::ok(f.days.value(asked));
            return asked == ms(day, QTime(0, 0)) ? FakeService::held(reply) : reply;
        });
        // Declared after the fixture, so it is destroyed first, while the service still exists.
        PlanSelectDialog picker;
        picker.changeDay(day);
        // The picker makes one request of its own for its starting day, so the second is the one
        // for 3 July. Waiting for it makes sure that reply is held before the day changes again.
        QVERIFY(f.service.waitForRequests(kDay, 2));
        picker.changeDay(day.addDays(1));
        QVERIFY(spinUntil([&] { return !picker.isLoading(); }));
        // Released once the newer day has finished loading, which is the order that could
        // overwrite it.
        QVERIFY(f.service.release(kDay));
        QVERIFY(waitForQuiet(&f.service)); // the older day's reply has landed
        QCOMPARE(picker.day(), std::optional<QDate>(day.addDays(1)));
        // 4 July has no plans, so finding plan 6 here would mean the late reply had been taken.
        QVERIFY(picker.plans().isEmpty());
    }
};

QTEST_MAIN(TestProjectCreateDialog)
#include "tst_project_create_dialog.moc"
