// The global and the day's schedule settings and the slot dialog: what they
// show, the bodies they send (the limit as the slots' sum under custom slots,
// the slots as JSON text), their refusals and the schedule's reload.

#include "controller/controller_registry.h"
#include "controller/schedule/open_time_rules.h"
#include "controller/schedule/schedule_controller.h"
#include "fake_schedule.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/schedule/create_open_time_dialog.h"
#include "page/widget/schedule/open_time_list.h"
#include "page/widget/schedule/schedule_day_setting_dialog.h"
#include "page/widget/schedule/schedule_setting_dialog.h"
#include "page/widget/schedule/setting_controls.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_schedule_support.h"

#include <QComboBox>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the schedule setting dialogs and the slot dialog in a window against a fake back end. A
// test fills the fake's setting or days before it opens a dialog, because the dialog shows its
// controls once the setting has arrived. It then edits through clicks or the dialog's setters,
// saves, and reads the result from three places: the recorded request body, the titles of the info
// bars, and the number of times the global setting was fetched. Reload tests register the schedule
// controller first and take that number before saving, so the difference is what the save caused.
const QString kGlobalSave = QStringLiteral("/schedule/setting/save/v2");
const QString kDaySave = QStringLiteral("/schedule/day/save/v2");
const QString kGlobal = QStringLiteral("/schedule/setting/info");

// The base gets one fixed moment, Wednesday 13 March 2024, so the dates in the tests do not depend
// on the day they run.
struct DialogFixture : ScheduleTest::Window
{
    // Null until registerSchedule(); the registry owns the object. Tests that do not look at
    // reloads leave it null and hand that null to the dialogs.
    ScheduleController *controller = nullptr;

    DialogFixture()
        : ScheduleTest::Window(FakeSchedule::at(QDate(2024, 3, 13), 10))
    {}
    // The schedule the dialogs have reload its settings.
    void registerSchedule()
    {
        controller = ControllerRegistry::instance().put(std::make_unique<ScheduleController>());
        // The first load has to be over before a test takes its count of global fetches, or a late
        // one would be mistaken for a reload after saving.
        spinUntil([&] { return !controller->isLoading() && HttpClient::openExchanges() == 0; });
    }
    // Waits for a dialog of type T to be the top one, since opening may take some turns of the
    // event loop. The result is null if none appears before the wait runs out.
    template <class T> T *top()
    {
        T *found = nullptr;
        // The predicate stores what it finds, so the pointer returned is the one that ended the
        // wait.
        spinUntil([&] { return (found = ScheduleTest::top<T>(app.nav())) != nullptr; });
        return found;
    }
    // Returns only after the setting has loaded, because the chips, switches and the save button
    // are worked at once by the callers.
    ScheduleSettingDialog *openGlobal()
    {
        ScheduleSettingDialog::open(controller);
        ScheduleSettingDialog *d = top<ScheduleSettingDialog>();
        spinUntil([&] { return d->showsControls(); });
        return d;
    }
    [[nodiscard]] QStringList bars() const { return infoBarTitles(app.window.get()); }
    // The slots travel as JSON text inside the JSON body, so they need a second parse. A body
    // without "openTimes" gives an empty array, not an error.
    static QJsonArray slotsOf(const QJsonObject &body)
    {
        return QJsonDocument::fromJson(body.value("openTimes").toString().toUtf8()).array();
    }
};

// The last number of a slot is its limit, so these two add up to 2 + 3 = 5, the sum
// globalBodies_data() expects.
QJsonArray twoSlots()
{
    return {FakeSchedule::slot(9, 0, 12, 0, 2), FakeSchedule::slot(14, 0, 18, 0, 3)};
}

} // namespace

class TestScheduleSettingDialogs : public QObject
{
    Q_OBJECT
private slots:
    // Starts with no open day and follows the text that chip clicks build: "3", then "0,3", "0"
    // and empty. Sunday counts as 0 and is placed by number, not by the order of the clicks.
    void weekdayChips()
    {
        DialogFixture f;
        f.schedule.setting = FakeSchedule::globalSetting(QString(), 3);
        ScheduleSettingDialog *d = f.openGlobal();
        const auto chip = [&](const QString &name) {
            for (WeekdayChip *c : d->chips()) {
                if (c->text() == name)
                    return c;
            }
            // The cast gives both returns of the lambda the same type; a bare nullptr would break
            // the deduction of its return type.
            return static_cast<WeekdayChip *>(nullptr);
        };
        QTest::mouseClick(chip("周三"), Qt::LeftButton);
        QCOMPARE(d->setting()->openDays, QStringLiteral("3"));
        QTest::mouseClick(chip("周日"), Qt::LeftButton);
        QCOMPARE(d->setting()->openDays, QStringLiteral("0,3"));
        QVERIFY(chip("周日")->isSelected() && chip("周三")->isSelected() && !chip("周一")->isSelected());
        QTest::mouseClick(chip("周三"), Qt::LeftButton);
        QCOMPARE(d->setting()->openDays, QStringLiteral("0"));
        QTest::mouseClick(chip("周日"), Qt::LeftButton);
        QCOMPARE(d->setting()->openDays, QString());
    }

    void globalBodies_data()
    {
        QTest::addColumn<int>("openType");
        QTest::addColumn<QString>("remind"); // the drop-down's choice, none when empty
        QTest::addColumn<bool>("reservableOff");
        QTest::addColumn<QJsonObject>("expected"); // without "openTimes"
        // The slider is set to 7 in both rows, yet here 2 + 3 = 5 is sent. With no reminder
        // chosen, "remindTime" must be missing from the body altogether.
        QTest::newRow("custom slots: the limit is their sum")
            << 2 << QString() << false
            << QJsonObject{{"reservable", 1}, {"planLimit", 5}, {"openDays", "1,2,3,4,5"}, {"openType", 2}};
        // "一天" goes out as 24 in "remindTime". The switch starts on, so one click gives
        // "reservable" 0.
        QTest::newRow("whole days keep the slots and the slider's limit")
            << 1 << "一天" << true
            << QJsonObject{
                   {"reservable", 0}, {"planLimit", 7}, {"openDays", "1,2,3,4,5"}, {"openType", 1}, {"remindTime", 24}};
    }
    // Edits a stored setting as the row says, saves it, and checks the body, the single reload and
    // the closing of the dialog.
    void globalBodies()
    {
        QFETCH(int, openType);
        QFETCH(QString, remind);
        QFETCH(bool, reservableOff);
        QFETCH(QJsonObject, expected);
        DialogFixture f;
        // The stored limit is 4 and neither row expects 4, so an edit that never reached the body
        // would show.
        f.schedule.setting = FakeSchedule::globalSetting("1,2,3,4,5", 4, 1, twoSlots());
        f.service.on("POST", kGlobalSave, FakeService::ok(*f.schedule.setting));
        f.registerSchedule();
        ScheduleSettingDialog *d = f.openGlobal();
        d->setPlanLimit(7);
        d->setOpenType(openType);
        if (!remind.isEmpty()) {
            QComboBox *box = d->remindBox();
            box->setCurrentIndex(box->findText(remind));
            // QComboBox emits activated() for a user's choice only, not for setCurrentIndex(), so
            // the signal is sent by hand to stand for the pick.
            Q_EMIT box->activated(box->currentIndex());
        }
        if (reservableOff)
            QTest::mouseClick(d->reservableSwitch(), Qt::LeftButton);
        // Taken after the dialog's own fetch, which would otherwise count as a reload.
        const int reloads = f.service.count(kGlobal);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bars() == QStringList{"已保存"}; }));
        QJsonObject body = f.service.requests(kGlobalSave).last().json();
        QCOMPARE(DialogFixture::slotsOf(body), twoSlots());
        // The parsed comparison above accepts any spacing; this one also pins the text to the
        // compact form.
        QCOMPARE(body.value("openTimes").toString(),
                 QString::fromUtf8(QJsonDocument(twoSlots()).toJson(QJsonDocument::Compact)));
        // With the slots checked and taken out, the rest is compared as a whole object, so a
        // surplus key fails as surely as a wrong value.
        body.remove("openTimes");
        QCOMPARE(body, expected);
        QCOMPARE(f.service.count(kGlobal), reloads + 1);
        QVERIFY(!ScheduleTest::top<ScheduleSettingDialog>(f.app.nav()));
    }

    // Open type 2 with an empty slot list is refused before anything is sent. The bar is read
    // right after the click, so the refusal must come within the click itself.
    void customSlotsNeedOne()
    {
        DialogFixture f;
        f.schedule.setting = FakeSchedule::globalSetting("1,2,3,4,5", 4, 2, QJsonArray{});
        ScheduleSettingDialog *d = f.openGlobal();
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QCOMPARE(f.bars(), QStringList{"未添加任何时间段"});
        QCOMPARE(f.service.count(kGlobalSave), 0);
    }

    // A refused save leaves the dialog open with Saturday, day 6, still added, and the schedule
    // fetches the global setting once all the same.
    void aFailedSaveKeepsTheEditsAndTheScheduleFollows()
    {
        DialogFixture f;
        f.schedule.setting = FakeSchedule::globalSetting("1,2,3,4,5", 4);
        f.service.on("POST", kGlobalSave, FakeService::envelope("0500", "保存出错"));
        f.registerSchedule();
        ScheduleSettingDialog *d = f.openGlobal();
        d->toggleDay(6);
        const int reloads = f.service.count(kGlobal);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bars() == QStringList{"保存失败"}; }));
        QCOMPARE(infoBars(f.app.window.get()).first()->severity(), InfoBar::Severity::Warning);
        QCOMPARE(infoBars(f.app.window.get()).first()->content(), QString()); // the back end's text is not shown
        QCOMPARE(ScheduleTest::top<ScheduleSettingDialog>(f.app.nav()), d);
        QCOMPARE(d->setting()->openDays, QStringLiteral("1,2,3,4,5,6"));
        QCOMPARE(f.service.count(kGlobal), reloads + 1);
    }

    // The fake is given no setting here, so the dialog's fetch brings nothing to edit and the
    // controls stay hidden.
    void noSettingShowsNothing()
    {
        DialogFixture f;
        ScheduleSettingDialog::open(f.controller);
        ScheduleSettingDialog *d = f.top<ScheduleSettingDialog>();
        QVERIFY(f.service.waitForRequests(kGlobal, 1));
        // A check that something does not appear is worth something only after the answer was
        // handled: first the request, then no open exchange, then the events left over.
        QVERIFY(spinUntil([] { return HttpClient::openExchanges() == 0; }));
        AppFixture::settle();
        QVERIFY(!d->showsControls());
    }

    void aDayDerivedFromTheGlobalSetting_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("weekday");
        // 17 March 2024 is a Sunday, day 0, which "0,6" contains; 5 March in the next row is a
        // Tuesday, day 2, which it does not.
        QTest::newRow("Sunday under 0,6") << QDate(2024, 3, 17) << true << "2024.3.17"
                                          << "周日";
        QTest::newRow("Tuesday under 0,6") << QDate(2024, 3, 5) << false << "2024.3.5"
                                           << "周二";
    }
    // The fake holds no entry for the date, so the dialog has to work out the day from the global
    // setting: open or not by its weekday.
    void aDayDerivedFromTheGlobalSetting()
    {
        QFETCH(QDate, day);
        DialogFixture f;
        f.schedule.setting = FakeSchedule::globalSetting("0,6", 4, 2, twoSlots());
        ScheduleDaySettingDialog::open(DateModel::fromDate(day), f.controller);
        ScheduleDaySettingDialog *d = f.top<ScheduleDaySettingDialog>();
        QVERIFY(spinUntil([&] { return d->showsControls(); }));
        // QTEST compares with the data column of that name, which is why only the day is fetched
        // above.
        QTEST(d->openSwitch()->isChecked(), "open");
        QTEST(d->heading()->text(), "heading");
        QTEST(d->weekdayLabel()->text(), "weekday");
        QCOMPARE(d->setting()->time, FakeSchedule::at(day));
        QCOMPARE(d->setting()->openTimes->size(), 2); // the global slots become the day's
    }

    // Saving an untouched day reports success and closes the dialog, but posts nothing and causes
    // no reload.
    void anUnchangedDaySendsNothing()
    {
        DialogFixture f;
        f.schedule.days << FakeSchedule::day(QDate(2024, 3, 5), 1, 3);
        f.registerSchedule();
        // Counted before the dialog opens, so the last check also shows that opening a stored day
        // does not fetch the global setting.
        const int reloads = f.service.count(kGlobal);
        ScheduleDaySettingDialog::open(DateModel::fromDate(QDate(2024, 3, 5)), f.controller);
        ScheduleDaySettingDialog *d = f.top<ScheduleDaySettingDialog>();
        QVERIFY(spinUntil([&] { return d->showsControls(); }));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bars() == QStringList{"已保存"}; }));
        QVERIFY(!ScheduleTest::top<ScheduleDaySettingDialog>(f.app.nav()));
        QCOMPARE(f.service.count(kDaySave), 0);
        QCOMPARE(f.service.count(kGlobal), reloads);
    }

    // Saves the same day twice: first closed by its switch, with the stored limit 3 and no slots
    // in the body, then with custom slots, whose limits replace that 3.
    void dayBodies()
    {
        DialogFixture f;
        const QDate day(2024, 3, 5);
        f.schedule.days << FakeSchedule::day(day, 1, 3);
        f.service.on("POST", kDaySave, FakeService::ok(FakeSchedule::day(day, 0, 3)));
        f.registerSchedule();
        ScheduleDaySettingDialog::open(DateModel::fromDate(day), f.controller);
        ScheduleDaySettingDialog *d = f.top<ScheduleDaySettingDialog>();
        QVERIFY(spinUntil([&] { return d->showsControls(); }));
        QTest::mouseClick(d->openSwitch(), Qt::LeftButton);
        const int reloads = f.service.count(kGlobal);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bars() == QStringList{"已保存"}; }));
        QCOMPARE(f.service.requests(kDaySave).last().json(),
                 (QJsonObject{{"planLimit", 3}, {"isOpen", 0}, {"time", FakeSchedule::at(day)}, {"openType", 1}}));
        // QJsonValue calls every number a double, so this makes sure the time is sent as a number
        // and not as text.
        QVERIFY(f.service.requests(kDaySave).last().json().value("time").isDouble());
        QCOMPARE(f.service.count(kGlobal), reloads + 1);

        // Custom slots of 1, 2 and 4 make a limit of 7.
        ScheduleDaySettingDialog::open(DateModel::fromDate(day), f.controller);
        // The first dialog closed with its save, so the pointer has to be fetched again before it
        // is used.
        d = f.top<ScheduleDaySettingDialog>();
        QVERIFY(spinUntil([&] { return d->showsControls(); }));
        d->setOpenType(2);
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        // Looks for the title among the bars, because the "已保存" of the first save may still be
        // there.
        QVERIFY(spinUntil([&] { return f.bars().contains("未添加任何时间段"); }));
        // Gives 09:00–10:30, 11:00–12:30 and 14:00–15:30. They must stay apart, as an overlapping
        // slot would be dropped and the sum would fall short.
        for (const auto &[h, limit] : {std::pair{9, 1}, std::pair{11, 2}, std::pair{14, 4}}) {
            // add() finishes only when its slot dialog does, so it is started here and left
            // pending while that dialog is filled in.
            const auto adding = launch(d->openTimeList()->add());
            CreateOpenTimeDialog *slot = f.top<CreateOpenTimeDialog>();
            slot->setStart(h, 0);
            slot->setEnd(h + 1, 30);
            slot->setLimit(limit);
            slot->confirm();
            QVERIFY(spinUntil([&] { return adding->has_value(); }));
        }
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        // The refused attempt sent nothing, so the second request is the one with the slots.
        QVERIFY(f.service.waitForRequests(kDaySave, 2));
        const QJsonObject body = f.service.requests(kDaySave).last().json();
        QCOMPARE(body.value("planLimit").toInt(), 7);
        QCOMPARE(body.value("openType").toInt(), 2);
        QCOMPARE(DialogFixture::slotsOf(body).size(), 3);
    }

    // Without a start or an earlier slot the dialog proposes 08:00–09:00 for 2. An end at 08:29
    // makes 29 minutes and is refused; 08:30 makes exactly 30 and passes.
    void theSlotDialog()
    {
        DialogFixture f;
        const auto asked = launch(CreateOpenTimeDialog::open(std::nullopt, std::nullopt));
        CreateOpenTimeDialog *d = f.top<CreateOpenTimeDialog>();
        QCOMPARE(d->value(), (OpenTime{OpenTimeRules::slotTime(8, 0), OpenTimeRules::slotTime(9, 0), 2}));
        d->setEnd(8, 29);
        d->confirm();
        QCOMPARE(f.bars(), QStringList{"时间段不能小于半小时"});
        QCOMPARE(ScheduleTest::top<CreateOpenTimeDialog>(f.app.nav()), d); // still open, values kept
        d->setEnd(8, 30);
        d->setLimit(10);
        d->confirm();
        QVERIFY(spinUntil([&] { return asked->has_value(); }));
        QCOMPARE(**asked, (OpenTime{OpenTimeRules::slotTime(8, 0), OpenTimeRules::slotTime(8, 30), 10}));
    }

    // The list holds 09:00–12:00 and the new slot runs 11:00–13:00, so they share the hour from 11
    // to 12. add() still finishes, the bar names the slot already there, and the list keeps its
    // one entry.
    void anOverlappingSlotIsDropped()
    {
        DialogFixture f;
        f.schedule.setting =
            FakeSchedule::globalSetting("1,2,3,4,5", 4, 2, QJsonArray{FakeSchedule::slot(9, 0, 12, 0, 2)});
        ScheduleSettingDialog *d = f.openGlobal();
        const auto adding = launch(d->openTimeList()->add());
        CreateOpenTimeDialog *slot = f.top<CreateOpenTimeDialog>();
        QCOMPARE(slot->value().startTime, OpenTimeRules::slotTime(12, 0)); // after the last one
        slot->setStart(11, 0);
        slot->setEnd(13, 0);
        slot->confirm();
        QVERIFY(spinUntil([&] { return adding->has_value(); }));
        QCOMPARE(f.bars(), QStringList{"该时段与 09:00 - 12:00 重叠了"});
        QCOMPARE(d->setting()->openTimes->size(), 1);
    }
};

QTEST_MAIN(TestScheduleSettingDialogs)
#include "tst_schedule_setting_dialogs.moc"
