// The plan dialog as it is filled in (the slot list with its full slots, the
// price box's checks, saving and its failure, a plan that failed to load)
// and the package choice.

#include "business_samples.h"
#include "event_bus.h"
#include "event_log.h"
#include "fake_schedule.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/my_date_picker.h"
#include "page/widget/custom/my_time_picker.h"
#include "page/widget/custom/time_picker_content_popup.h"
#include "page/widget/schedule/combo_select_dialog.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "service/http_client.h"
#include "ui_app_fixture.h"
#include "ui_project_support.h"
#include "ui_schedule_support.h"
#include "ui_type_text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

namespace {

// Three days after the date to which DialogFixture sets the clock, so the plans made here lie in
// the future.
const QDate kDay(2024, 3, 13);
const QString kSave = QStringLiteral("/plan/save");

// Takes the sample package and replaces the title first, then the price, which is in hundredths of
// a yuan.
QJsonObject comboJson(qint64 id, const QString &title, qint64 price)
{
    return Samples::with(Samples::with(Samples::combo(id), "title", title), "price", price);
}

// Adds the event log to the shared window fixture, with the clock at 10:00 on 10 March 2024.
struct DialogFixture : ScheduleTest::Window
{
    EventLog planUpdated{Events::planUpdated};

    DialogFixture()
        : ScheduleTest::Window(FakeSchedule::at(QDate(2024, 3, 10), 10))
    {}
    PlanEditDialog *open(PlanEditDialog::Input input)
    {
        PlanEditDialog::open(std::move(input));
        PlanEditDialog *d = nullptr;
        // Waits until the dialog is on top and its controller has finished loading, since fields
        // read earlier could still change. The result of the wait is dropped: after a timeout `d`
        // can be null or a dialog that is not ready.
        spinUntil([&] {
            d = ScheduleTest::top<PlanEditDialog>(app.nav());
            return d && d->controller()->isInitialized();
        });
        return d;
    }
    [[nodiscard]] QStringList bars() const { return infoBarTitles(app.window.get()); }
};

} // namespace

// Each test opens its dialog through the same static open() calls as the program and then drives
// the real widgets, with the fake service answering.
class TestPlanDialogs : public QObject
{
    Q_OBJECT
private slots:
    void fullSlotsAreMarkedAndCannotBePicked()
    {
        DialogFixture f;
        f.schedule.days << FakeSchedule::day(
            kDay, 1, 3, 2, QJsonArray{FakeSchedule::slot(9, 0, 12, 0, 1), FakeSchedule::slot(13, 0, 17, 0, 2)});
        // At 10:30 this plan falls into the slot from 09:00 to 12:00, which makes that slot full;
        // the afternoon slot holds no plan.
        f.schedule.plans << FakeSchedule::plan(5, FakeSchedule::at(kDay, 10, 30));
        PlanEditDialog *d = f.open({.day = DateModel::fromDate(kDay)});
        QComboBox *slotBox = d->slotBox();
        QVERIFY(slotBox->isVisible());
        QCOMPARE(slotBox->itemText(0), QStringLiteral("09:00 - 12:00  满"));
        QCOMPARE(slotBox->itemText(1), QStringLiteral("13:00 - 17:00"));
        // QComboBox has no call to ask whether an entry is enabled, so the test asks the item in
        // its model. This relies on the box using a QStandardItemModel.
        QVERIFY(!qobject_cast<QStandardItemModel *>(slotBox->model())->item(0)->isEnabled());
        // The dialog passes over the full slot and selects the next one, and the time follows the
        // start of that slot, 13:00.
        QCOMPARE(slotBox->currentIndex(), 1);
        QCOMPARE(d->timePicker()->text(), QStringLiteral("13 : 00"));
        QCOMPARE(d->datePicker()->text(), QStringLiteral("2024-3-13"));
    }

    // Covers the checks in turn: malformed, too large, zero, valid, and a character that is not
    // taken at all. typeText adds to what is there, so the box is cleared wherever a new value
    // starts.
    void thePriceBoxChecksTheValue()
    {
        DialogFixture f;
        PlanEditDialog *d = f.open({.day = DateModel::fromDate(kDay)});
        // Points are accepted one by one while typing, so a second point gets into the box and it
        // is the check of the value that rejects it.
        typeText(d->priceBox(), QStringLiteral("1.2.3"));
        QCOMPARE(d->errorText("price"), QStringLiteral("请输入正确的拍摄价格"));
        d->priceBox()->clear();
        typeText(d->priceBox(), QStringLiteral("123456.78"));
        QCOMPARE(d->priceBox()->text(), QStringLiteral("123456.78")); // not cut at five characters
        QCOMPARE(d->errorText("price"), QStringLiteral("拍摄价格不能超过99999.99"));
        d->priceBox()->clear();
        typeText(d->priceBox(), QStringLiteral("0"));
        QCOMPARE(d->errorText("price"), QStringLiteral("拍摄价格不能0"));
        // Typed after the 0 left in the box, making 0.5. The error goes away and the controller
        // holds 50, the price in hundredths.
        typeText(d->priceBox(), QStringLiteral(".5"));
        QCOMPARE(d->errorText("price"), QString());
        QCOMPARE(d->controller()->price(), 50);
        typeText(d->priceBox(), QStringLiteral("a"));
        QCOMPARE(d->priceBox()->text(), QStringLiteral("0.5")); // only digits and points go in
    }

    void savingClosesAndTheScheduleReloads()
    {
        DialogFixture f;
        // Used up by the first save that is sent; later ones get the successful reply below. The
        // click on the empty form sends nothing and so does not use it up.
        f.service.once("POST", kSave, FakeService::envelope("0002", "时间冲突"));
        f.service.on("POST", kSave, FakeService::ok(FakeSchedule::plan(9, FakeSchedule::at(kDay, 9))));
        PlanEditDialog *d = f.open({.day = DateModel::fromDate(kDay)});
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        // Both errors appear after one click: the check does not stop at the first empty field.
        QCOMPARE(d->errorText("name"), QStringLiteral("姓名不能为空"));
        QCOMPARE(d->errorText("mobile"), QStringLiteral("联系电话不能为空"));
        QCOMPARE(f.service.count(kSave), 0);

        typeText(d->nameBox(), QStringLiteral("李女士"));
        typeText(d->mobileBox(), QStringLiteral("13800138000"));
        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bars().contains("保存失败"); }));
        QCOMPARE(infoBars(f.app.window.get()).last()->content(), QStringLiteral("时间冲突"));
        QCOMPARE(infoBars(f.app.window.get()).last()->severity(), InfoBar::Severity::Warning);
        // The same dialog is still open after the refusal, and the next click saves without typing
        // anything again, so the input must have been kept.
        QCOMPARE(ScheduleTest::top<PlanEditDialog>(f.app.nav()), d);
        QVERIFY(f.planUpdated.args.isEmpty());

        QTest::mouseClick(d->saveButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return f.bars().contains("已保存"); }));
        QVERIFY(!ScheduleTest::top<PlanEditDialog>(f.app.nav()));
        // One event for two requests: the refused save sent none.
        QCOMPARE(f.planUpdated.args.size(), 1);
    }

    void aPlanThatFailedToLoadCannotBeSaved()
    {
        DialogFixture f;
        // No plan was added to the fake schedule, so loading id 404 fails. The dialog still counts
        // as initialized, which is what open() waits for.
        PlanEditDialog *d = f.open({.id = 404});
        QCOMPARE(f.bars(), QStringList{"计划加载失败"});
        QVERIFY(!d->saveButton()->isEnabled());
        typeText(d->nameBox(), QStringLiteral("李女士"));
        typeText(d->mobileBox(), QStringLiteral("13800138000"));
        // Calls save() directly, past the disabled button, to show that saving itself refuses and
        // does not depend on the button. The fields are filled in first so that empty ones cannot
        // be the reason.
        d->save();
        AppFixture::settle();
        QCOMPARE(f.service.count(kSave), 0);
    }

    void choosingAPackage()
    {
        DialogFixture f;
        f.service.on("GET", "/combo/category/list",
                     FakeService::ok(QJsonArray{QJsonObject{
                         {"id", 1}, {"photogId", 10086}, {"title", "婚纱"}, {"count", 1}, {"orderNum", 2}}}));
        // Answers the package list by category; `std::nullopt` leaves other paths to the fixed
        // replies. A `catId` of 0, or one that is absent and so converts to 0, gives packages 3
        // and 4, and category 1 gives package 3 alone.
        f.service.setHandler([&](const FakeService::Recorded &r) -> std::optional<FakeService::Reply> {
            if (r.path != QLatin1String("/combo/list"))
                return std::nullopt;
            QJsonArray list;
            const qint64 category = r.queryValue("catId").toLongLong();
            if (category == 0 || category == 1)
                list.append(comboJson(3, "婚纱照", 128000));
            if (category == 0)
                list.append(comboJson(4, "证件照", 9900));
            return FakeService::ok(list);
        });
        // Chosen so far and on sale: marked.
        auto chosen = launch(ComboSelectDialog::open(4));
        ComboSelectDialog *d = nullptr;
        QVERIFY(spinUntil([&] {
            d = ScheduleTest::top<ComboSelectDialog>(f.app.nav());
            return d && !d->isLoading();
        }));
        // The dialog asks for packages with status 1, those on sale, which is why a withdrawn one
        // cannot turn up.
        QCOMPARE(f.service.requests("/combo/list").last().queryValue("status"), QStringLiteral("1"));
        QCOMPARE(d->chosen()->id, 4);
        // Another category without it keeps it chosen.
        d->categoryBox()->setCurrentIndex(1);
        Q_EMIT d->categoryBox()->activated(1);
        // Waits for the list of one as well, so that the old list of two cannot pass for the new
        // one.
        QVERIFY(spinUntil([&] { return !d->isLoading() && d->combos().size() == 1; }));
        d->confirm();
        QVERIFY(spinUntil([&] { return chosen->has_value(); }));
        // Two layers: the outer optional is filled when the dialog has finished, the inner one
        // holds the package if there is one. The id is still 4, though the list now shows only
        // package 3.
        QCOMPARE((*chosen)->value().id, 4);

        // A withdrawn package is not on the list: nothing is chosen.
        chosen = launch(ComboSelectDialog::open(77));
        QVERIFY(spinUntil([&] {
            d = ScheduleTest::top<ComboSelectDialog>(f.app.nav());
            return d && !d->isLoading();
        }));
        QVERIFY(!d->chosen());
        // Confirming with nothing chosen still ends the dialog, with an empty inner optional.
        d->confirm();
        QVERIFY(spinUntil([&] { return chosen->has_value(); }));
        QVERIFY(!chosen->value());
    }

    void noPackagesOnSale()
    {
        DialogFixture f;
        f.service.on("GET", "/combo/category/list", FakeService::ok(QJsonArray{}));
        // With no handler set, the fixed empty reply below is what answers /combo/list.
        f.service.setHandler({});
        f.service.on("GET", "/combo/list", FakeService::ok(QJsonArray{}));
        const auto chosen = launch(ComboSelectDialog::open(std::nullopt));
        ComboSelectDialog *d = nullptr;
        QVERIFY(spinUntil([&] {
            d = ScheduleTest::top<ComboSelectDialog>(f.app.nav());
            return d && !d->isLoading();
        }));
        QCOMPARE(d->emptyText(), QStringLiteral("暂无套系"));
        QCOMPARE(d->categoryBox()->count(), 1); // "全部" alone
        CommonDialog::closeOf(d);               // the frame's close button
        QVERIFY(spinUntil([&] { return chosen->has_value(); }));
        // Closing the dialog by its frame must also finish the waiting call, and with an empty
        // result; otherwise the caller would hang.
        QVERIFY(!chosen->value());
    }
};

QTEST_MAIN(TestPlanDialogs)
#include "tst_plan_dialogs.moc"
