// The storage pane on the signed-in home page: the quota figures and bar,
// the held packs' validity on the program's clock, a fresh controller per
// showing, and the buying dialog closed by its payment.

#include "business_samples.h"
#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/storage/storage_controller.h"
#include "page/home_page.h"
#include "page/pane/storage/my_pack_list.h"
#include "page/pane/storage/storage_pane.h"
#include "page/widget/common/pay_success_dialog.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/qr_code.h"
#include "page/widget/storage/pack_list.h"
#include "page/widget/storage/pay_box.h"
#include "page/widget/storage/storage_buying_dialog.h"
#include "sample_json.h"
#include "ui_home_fixture.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using Samples::myStoragePack;
using Samples::storagePack;
using Samples::with;

namespace {

const QString kMyList = QStringLiteral("/storage/list/my");
constexpr qint64 kGb = 1024 * 1024; // KB

QJsonObject held(qint64 id, qint64 endTime, qint64 packId = 2)
{
    return with(with(myStoragePack(id), "endTime", QString::number(endTime)), "pack", storagePack(packId));
}

struct StorageFixture
{
    HomeFixture f;

    StorageFixture(qint64 used, qint64 total, qint64 storageDefault, const QJsonArray &packs)
    {
        QJsonObject p = f.photog(used, total);
        p.insert("storageDefault", storageDefault);
        f.service.on("GET", "/photog/info", FakeService::ok(p));
        f.service.on("GET", kMyList, FakeService::ok(packs));
    }
    bool open()
    {
        if (!f.start())
            return false;
        f.home()->changeIndex(HomePage::kStorage);
        return spinUntil([this] { return pane() && f.service.count(kMyList) >= 1; }) && quiet();
    }
    static bool quiet() { return HomeFixture::quiet(); }
    [[nodiscard]] StoragePane *pane() const { return qobject_cast<StoragePane *>(f.page()->currentPane()); }
    [[nodiscard]] QList<QWidget *> rows() const { return pane()->packList()->rows(); }
};

void click(QAbstractButton *b)
{
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

} // namespace

class TestStoragePane : public QObject
{
    Q_OBJECT
private slots:
    void quotaFigures_data()
    {
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("base");
        QTest::addColumn<double>("bar");
        QTest::addColumn<QString>("extension"); // empty: not shown
        QTest::newRow("half of 20 GB, 10 of them extra") << 10 * kGb << 20 * kGb << 10 * kGb << 0.5 << "扩容：10.0GB";
        QTest::newRow("more used than held: a full bar") << 30 * kGb << 20 * kGb << 10 * kGb << 1.0 << "扩容：10.0GB";
        QTest::newRow("no extension") << 5 * kGb << 10 * kGb << 10 * kGb << 0.5 << "";
        QTest::newRow("a total of 0") << qint64(0) << qint64(0) << qint64(0) << 0.0 << "";
    }
    void quotaFigures()
    {
        QFETCH(qint64, used);
        QFETCH(qint64, total);
        QFETCH(qint64, base);
        QFETCH(double, bar);
        QFETCH(QString, extension);
        StorageFixture s(used, total, base, {});
        QVERIFY(s.open());
        StoragePane *pane = s.pane();
        QCOMPARE(pane->bar()->value(), bar);
        QCOMPARE(pane->usedText()->text(), QStringLiteral("已用 ") + CommonUtil::getStorageSize(used));
        QCOMPARE(pane->defaultText()->text(), QStringLiteral("默认空间：") + CommonUtil::getStorageSize(base));
        QCOMPARE(pane->extensionText()->isVisible(), !extension.isEmpty());
        if (!extension.isEmpty())
            QCOMPARE(pane->extensionText()->text(), extension);
        QVERIFY(s.rows().isEmpty());
    }

    void aPackExpiresOnTheProgramsClock()
    {
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, {});
        const qint64 now = s.f.app.clock.nowMs();
        s.f.service.on("GET", kMyList, FakeService::ok(QJsonArray{held(61, now + 60'000)}));
        QVERIFY(s.open());
        QCOMPARE(s.rows().size(), 1);
        const auto validity = [&] { return s.rows().value(0)->findChild<QLabel *>("packValidity")->text(); };
        const auto deletable = [&] {
            return s.rows().value(0)->findChild<QAbstractButton *>("deleteButton") != nullptr;
        };
        QCOMPARE(validity(), QStringLiteral("有效期至：") + DateFormatUtil::formatSimple(now + 60'000));
        QVERIFY(!deletable());
        QVERIFY(s.rows().value(0)->findChild<QPushButton *>("renewButton"));
        // A minute after its end it has expired, without a reload.
        s.f.advance(std::chrono::minutes(2));
        QVERIFY(spinUntil([&] { return validity() == QStringLiteral("已过期"); }));
        QVERIFY(deletable());
    }

    void everyShowingHasItsOwnController()
    {
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, 4'000'000'000'000)});
        QVERIFY(s.open());
        StorageController *first = s.pane()->packList()->controller();
        QVERIFY(first && ControllerRegistry::instance().find<StorageController>() == first);
        s.f.home()->changeIndex(HomePage::kProjects);
        QVERIFY(spinUntil([] { return !ControllerRegistry::instance().isRegistered<StorageController>(); }));
        s.f.home()->changeIndex(HomePage::kStorage);
        QVERIFY(spinUntil([&] { return s.f.service.count(kMyList) == 2; }));
        StorageController *second = ControllerRegistry::instance().find<StorageController>();
        QVERIFY(second && second != first && s.pane()->packList()->controller() == second);
        QVERIFY(spinUntil([&] { return s.rows().size() == 1; }));
    }

    void aPaymentClosesTheBuyingDialogAndThePaneFollows()
    {
        const qint64 later = 4'000'000'000'000;
        StorageFixture s(kGb, 20 * kGb, 10 * kGb, QJsonArray{held(61, later)});
        s.f.service.on("GET", "/storage/list", FakeService::ok(QJsonArray{storagePack(1), storagePack(2)}));
        s.f.service.on("POST", "/storage/pay", FakeService::ok(QStringLiteral("weixin://wxpay/bizpayurl?pr=abc")));
        QVERIFY(s.open());
        click(s.pane()->buyButton());
        StorageBuyingDialog *d = s.f.nav().top()->widget()->findChild<StorageBuyingDialog *>();
        QVERIFY(d);
        QVERIFY(spinUntil([&] { return d->payBox()->code()->isVisible(); }));
        QCOMPARE(d->payBox()->code()->text(), QStringLiteral("weixin://wxpay/bizpayurl?pr=abc"));
        QVERIFY(!d->payBox()->code()->matrix().isEmpty());
        QCOMPARE(d->packList()->cards().size(), 2);
        QCOMPARE(d->usageText()->text(), QStringLiteral("当前空间已使用用 1.0GB / 共 20.0GB"));

        // The service now holds a new pack of the kind whose code was shown.
        s.f.service.on("GET", kMyList, FakeService::ok(QJsonArray{held(90, later, 1), held(61, later)}));
        QJsonObject paid = SampleJson::noti(950);
        paid.insert("type", 3);
        paid.insert("action", 3);
        s.f.service.once("GET", "/notification/list", FakeService::ok(QJsonArray{paid}));
        QPointer<StorageBuyingDialog> dialog(d);
        QVERIFY(s.f.poll([&] { return !dialog || !Controller::isShown(dialog); }));
        QVERIFY(spinUntil([&] { return s.f.nav().top()->widget()->findChild<PaySuccessDialog *>(); }));
        QVERIFY(spinUntil([&] { return s.rows().size() == 2; }));
    }
};

QTEST_MAIN(TestStoragePane)
#include "tst_storage_pane.moc"
