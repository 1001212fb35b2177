// A plan read-only: the detail dialog's rows and copied text, and the
// project's plan dialog that opens it and unbinds the plan.
#include "controller/controller_registry.h"
#include "controller/project/project_detail_controller.h"
#include "event_log.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "page/widget/project/project_plan_dialog.h"
#include "page/widget/schedule/plan_detail_dialog.h"
#include "ui_project_support.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

namespace {

// The project's id. It is also the tag under which openPlanDialog registers the controller.
constexpr qint64 kId = 7;
// 2024-03-05 09:30 in Shanghai.
constexpr qint64 kTime = 1709602200000;

// Builds a plan whose optional parts stay unset when given as nullopt. `price` is in hundredths of
// a yuan, and the default `payStatus` of 1 is the one shown as 已付定金.
Plan plan(std::optional<QString> combo, std::optional<qint64> price, std::optional<QString> address,
          std::optional<QString> remark, qint64 payStatus = 1)
{
    Plan p;
    p.id = 3001;
    p.name = QStringLiteral("李女士");
    p.mobile = QStringLiteral("13800138000");
    p.time = kTime;
    p.price = price;
    p.address = address;
    p.remark = remark;
    p.payStatus = payStatus;
    if (combo)
        p.combo = ComboSimple{.id = 1, .title = *combo};
    return p;
}

QStringList rowTexts(QWidget *dialog)
{
    QStringList out;
    for (int i = 0; i < 6; ++i) {
        auto *row = dialog->findChild<QLabel *>(QStringLiteral("planRow%1").arg(i));
        out << (row ? row->text() : QStringLiteral("<none>"));
    }
    return out;
}

// The reply for a plan without a package. Its `payStatus` 3 has no text, so dialogs built from it
// show the label 付款情况： with nothing after it.
QJsonObject planJson(qint64 price)
{
    return {{QStringLiteral("id"), 3001},
            {QStringLiteral("name"), QStringLiteral("李女士")},
            {QStringLiteral("mobile"), QStringLiteral("13800138000")},
            {QStringLiteral("time"), kTime},
            {QStringLiteral("status"), 0},
            {QStringLiteral("payStatus"), 3},
            {QStringLiteral("price"), price}};
}

// The project's plan dialog, opened from the project's detail (`detail`)
// once that has read the plan; null when either did not come.
ProjectPlanDialog *openPlanDialog(ProjectFixture &f, ProjectDetailController *&detail)
{
    Project p;
    p.id = kId;
    // Moves the controller into the registry, which owns it from then on; `detail` only borrows it
    // and must not be used after cleanup() has cleared the registry.
    detail = ControllerRegistry::instance().put(std::make_unique<ProjectDetailController>(f.app.nav().currentPage(), p),
                                                idTag(kId));
    ProjectDetailController *read = detail;
    // The dialog is opened only once the plan has been read, so callers stub GET
    // /plan/info/project before calling this. On a timeout the result is null, though `detail` is
    // already set.
    if (!spinUntil([read] { return read->plan().has_value(); }))
        return nullptr;
    ProjectPlanDialog::open(read);
    AppFixture::settle();
    QWidget *top = topDialog(f.app.nav());
    // The dialog on top can be a frame around the real one, so the plan dialog is looked up among
    // its children.
    return top ? top->findChild<ProjectPlanDialog *>() : nullptr;
}

} // namespace

// Two ways to reach a plan's details: directly from a Plan value, and by a click in the project's
// plan dialog, where the plan comes from the fake service.
class TestPlanDetailDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this after every data row. The registry is a single shared instance, so a
    // controller left under the tag of kId would still be there for the next row.
    void cleanup() { ControllerRegistry::instance().clear(); }

    void showsAndCopies_data()
    {
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("copied");
        // 12050 hundredths become ￥120.5: the trailing zero is dropped.
        QTest::newRow("everything")
            << plan(QStringLiteral("毕业季套系"), 12050, QStringLiteral("西湖"), QStringLiteral("带两套衣服"))
            << QStringList{"2024年03月05日  09:30", "毕业季套系", "￥120.5", "已付定金", "西湖", "带两套衣服"}
            << QStringLiteral("客户姓名：李女士\n联系电话：13800138000\n套系：毕业季套系\n拍摄价格：￥120.5\n"
                              "付款情况：已付定金\n拍摄时间：2024年03月05日  09:30\n拍摄地点：西湖\n备注：带两套衣服");
        // Unset values read 无 in the rows but are left empty in the copied text, where the labels
        // stay so that the text keeps its eight lines.
        QTest::newRow("nothing optional")
            << plan(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0)
            << QStringList{"2024年03月05日  09:30", "无", "无", "未付款", "无", "无"}
            << QStringLiteral("客户姓名：李女士\n联系电话：13800138000\n套系：\n拍摄价格：\n"
                              "付款情况：未付款\n拍摄时间：2024年03月05日  09:30\n拍摄地点：\n备注：");
        // 12000 gives ￥120 with no decimals. The unknown payment status 7 gives an empty row, not
        // 无, which is kept for values that are not set.
        QTest::newRow("whole yuan, unknown payment")
            << plan(std::nullopt, 12000, std::nullopt, std::nullopt, 7)
            << QStringList{"2024年03月05日  09:30", "无", "￥120", "", "无", "无"}
            << QStringLiteral("客户姓名：李女士\n联系电话：13800138000\n套系：\n拍摄价格：￥120\n"
                              "付款情况：\n拍摄时间：2024年03月05日  09:30\n拍摄地点：\n备注：");
    }
    void showsAndCopies()
    {
        QFETCH(Plan, plan);
        QFETCH(QStringList, rows);
        QFETCH(QString, copied);
        ProjectFixture f;
        // The dialog takes the plan as given, so no reply has to be stubbed for it.
        PlanDetailDialog::open(plan);
        AppFixture::settle();
        auto *dialog = topDialog(f.app.nav())->findChild<PlanDetailDialog *>();
        QVERIFY(dialog);
        QCOMPARE(rowTexts(dialog), rows);
        // On screen the number is grouped 3-4-4, while the copied text below holds it without
        // spaces.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("planMobile"))->text(), QStringLiteral("138 0013 8000"));
        // Widgets are found by object name, so renaming planRow0, planMobile or copyPlanButton in
        // the dialog breaks this test at run time and not when it is compiled.
        dialog->findChild<QAbstractButton *>(QStringLiteral("copyPlanButton"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), copied);
        QVERIFY(infoBarTitles(f.app.window.get()).contains(QStringLiteral("已复制")));
        QVERIFY(topDialog(f.app.nav())); // stays open
    }

    // The project's plan in brief: its third line, and a click that opens the details.
    void projectPlanCard_data()
    {
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("offer");
        // The four cases are made by taking parts away: `both` has package and price, `comboOnly`
        // loses the price, `none` then loses the package as well.
        QJsonObject both = planJson(9900);
        both.insert(QStringLiteral("combo"), QJsonObject{{QStringLiteral("id"), 1},
                                                         {QStringLiteral("title"), "轻写真"},
                                                         {QStringLiteral("cover"), ""},
                                                         {QStringLiteral("status"), 1},
                                                         {QStringLiteral("price"), 9900}});
        QJsonObject comboOnly = both;
        // Removes the plan's own price alone; the package inside still has its price of 9900. The
        // expected text is just the title, so the package's price must not stand in for the
        // plan's.
        comboOnly.remove(QStringLiteral("price"));
        QJsonObject none = comboOnly;
        none.remove(QStringLiteral("combo"));
        QTest::newRow("package and price") << both << QStringLiteral("轻写真｜￥99");
        QTest::newRow("price alone") << planJson(9900) << QStringLiteral("￥99");
        QTest::newRow("package alone") << comboOnly << QStringLiteral("轻写真");
        // With neither part the label is empty and has to be hidden, not left as a blank line.
        QTest::newRow("neither") << none << QString();
    }
    void projectPlanCard()
    {
        QFETCH(QJsonObject, plan);
        QFETCH(QString, offer);
        ProjectFixture f;
        // Has to be in place before openPlanDialog, which waits for the controller to read this
        // plan.
        f.service.on("GET", QStringLiteral("/plan/info/project"), FakeService::ok(plan));
        ProjectDetailController *detail = nullptr;
        ProjectPlanDialog *dialog = openPlanDialog(f, detail);
        QVERIFY(dialog);
        auto *offerLabel = dialog->findChild<QLabel *>(QStringLiteral("planOffer"));
        QCOMPARE(offerLabel->isVisible(), !offer.isEmpty());
        QCOMPARE(offerLabel->text(), offer);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("payStatus"))->text(), QStringLiteral("付款情况："));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("planTime"))->text(), QStringLiteral("09:30"));
        QWidget *card = dialog->findChild<QWidget *>(QStringLiteral("planCard"));
        // Clicks near the corner of the card, so the card itself must react and not just a label
        // on it.
        QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(10, 10));
        AppFixture::settle();
        auto *details = topDialog(f.app.nav())->findChild<PlanDetailDialog *>();
        QVERIFY(details);
        // The id 3001 comes from the stubbed reply and shows that the details belong to the
        // project's plan.
        QCOMPARE(details->plan().id, qint64(3001));
    }

    void unbinding_data()
    {
        QTest::addColumn<QJsonValue>("reply"); // the data of a "0000" reply, or a failure
        QTest::addColumn<bool>("unbound");
        QTest::newRow("unbound") << QJsonValue(true) << true;
        QTest::newRow("0000 but false") << QJsonValue(false) << false;
        // A default QJsonValue is null, which unbinding() turns into a refused reply with code
        // 0102.
        QTest::newRow("refused") << QJsonValue() << false;
    }
    // Runs the whole unbinding: confirm, send, then compare the bar, the event, the controller's
    // plan and the open dialogs. The two failing rows must end alike, whether the service refuses
    // or answers 0000 with false.
    void unbinding()
    {
        QFETCH(QJsonValue, reply);
        QFETCH(bool, unbound);
        ProjectFixture f;
        f.service.on("GET", QStringLiteral("/plan/info/project"), FakeService::ok(planJson(9900)));
        f.service.on("POST", QStringLiteral("/project/plan/bind/undo"),
                     reply.isUndefined() || reply.isNull()
                         ? FakeService::envelope(QStringLiteral("0102"), QStringLiteral("计划已结束"))
                         : FakeService::ok(reply));
        ProjectDetailController *detail = nullptr;
        ProjectPlanDialog *dialog = openPlanDialog(f, detail);
        QVERIFY(dialog);
        // Changed only now: had the service returned no plan from the start, openPlanDialog would
        // have waited in vain. After a successful unbinding the controller reads again and must
        // find the plan gone.
        if (unbound)
            f.service.on("GET", QStringLiteral("/plan/info/project"), FakeService::ok(QJsonValue()));
        // Created after the dialog is open, so it counts only the events that come from here on.
        EventLog plans(Events::planUpdated);
        launch(dialog->unbind());
        ConfirmDialog *confirm = nullptr;
        // The confirmation appears some time after unbind() starts. It may be a child of the top
        // dialog or the top dialog itself, so both are tried.
        QVERIFY(spinUntil([&] {
            confirm = topDialog(f.app.nav()) ? topDialog(f.app.nav())->findChild<ConfirmDialog *>() : nullptr;
            if (!confirm)
                confirm = qobject_cast<ConfirmDialog *>(topDialog(f.app.nav()));
            return confirm != nullptr;
        }));
        confirm->findChild<QAbstractButton *>(QStringLiteral("confirmButton"))->click();
        // Waits for either outcome. A wrong result then shows up in the comparison of 解绑成功 below
        // and not as a bare timeout.
        QVERIFY(spinUntil([&] {
            const QStringList titles = infoBarTitles(f.app.window.get());
            return titles.contains(QStringLiteral("解绑成功")) || titles.contains(QStringLiteral("解绑失败"));
        }));
        AppFixture::settle();
        QCOMPARE(infoBarTitles(f.app.window.get()).contains(QStringLiteral("解绑成功")), unbound);
        QCOMPARE(plans.args.size(), unbound ? 1 : 0);
        QCOMPARE(detail->plan().has_value(), !unbound);
        // Success must close both the confirmation and the plan dialog, leaving none open; after a
        // failure the plan dialog stays.
        QCOMPARE(topDialog(f.app.nav()) != nullptr, !unbound);
    }
};

QTEST_MAIN(TestPlanDetailDialog)
#include "tst_plan_detail_dialog.moc"
