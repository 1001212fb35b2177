// The category dialogs of both kinds: chips dragged into a new order (the
// service's answer decides whether the change is announced), add, rename and
// remove, each sent at once, and the name dialogs' rule.

#include "controller/combo/combo_category_controller.h"
#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_category_controller.h"
#include "page/widget/catalog/category_dialog_body.h"
#include "page/widget/catalog/name_dialog.h"
#include "page/widget/custom/reorderable_wrap.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "ui_catalog_support.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Four categories, numbered 10, 7, 5, 2 (ids 21..24).
CategoryDialogBody *openDialog(CatalogFixture &f)
{
    // Set before the dialog opens, so that its first load already finds these four; the tests
    // below count on this order and these ids.
    f.catalog.categories = {
        f.catalog.category(21, QStringLiteral("婚纱"), 0, 10), f.catalog.category(22, QStringLiteral("写真"), 0, 7),
        f.catalog.category(23, QStringLiteral("毕业照"), 0, 5), f.catalog.category(24, QStringLiteral("亲子"), 0, 2)};
    CategoryDialogBody::open(f.catalog.isCombo() ? CategoryDialogBody::Kind::Combo
                                                 : CategoryDialogBody::Kind::Portfolio);
    auto *body = f.top<CategoryDialogBody>();
    // The chips arrive some time after the opening, hence the wait for all four. The null check
    // comes first, so the wait never touches a missing dialog. QVERIFY cannot be used here, since
    // it returns without a value; callers get nullptr and must check it themselves.
    if (!body || !spinUntil([body] { return body->chipWidgets().size() == 4; }))
        return nullptr;
    return body;
}

// The ids in the order of chipWidgets(), which is what the tests compare to see where a drag has
// put a chip.
QList<qint64> chipIds(const CategoryDialogBody *body)
{
    QList<qint64> out;
    for (const CategoryChip *chip : body->chipWidgets())
        out << chip->id();
    return out;
}

// Drags `chip` with the mouse (out of the way first) and drops it on `target`'s centre.
void dragChip(QWidget *chip, QWidget *target)
{
    // The chip is gripped 8 pixels from its left edge, at half its height. All points are kept in
    // global coordinates and mapped back for each event, so they stay right even if the chip moves
    // under the mouse.
    const QPoint start = chip->mapToGlobal(QPoint(8, chip->height() / 2));
    const QPoint drop = target->mapToGlobal(target->rect().center());
    const QPoint aside = start + QPoint(0, 80);
    QTest::mousePress(chip, Qt::LeftButton, {}, chip->mapFromGlobal(start));
    QTest::mouseMove(chip, chip->mapFromGlobal(aside));
    // Four equal steps from the side point to the target. The pointer stays width / 2 - 8 left of
    // the target's centre, because the grip is that far left of the chip's own centre: a chip 100
    // wide is held 42 left of its middle, so the pointer ends 42 left of the target's centre and
    // the two middles meet.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(chip,
                         chip->mapFromGlobal(aside + (drop - aside) * step / 4 - QPoint(chip->width() / 2 - 8, 0)));
    // The same point as the last step above, so letting go adds no further movement.
    QTest::mouseRelease(chip, Qt::LeftButton, {}, chip->mapFromGlobal(drop - QPoint(chip->width() / 2 - 8, 0)));
}

// Rows for a test that runs once per kind. It must be called from a "_data" function, as columns
// can only be added there.
void addKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("portfolios") << QStringLiteral("portfolio");
    QTest::newRow("packages") << QStringLiteral("combo");
}

// The event expected in f.heard after an accepted change; each kind has its own.
QString changedEvent(const CatalogFixture &f)
{
    return f.catalog.isCombo() ? Events::catComboChanged : Events::catChanged;
}

} // namespace

// Every test builds its own CatalogFixture, so no categories, requests or heard events carry over
// from one test or row to the next.
class TestCategoryDialogs : public QObject
{
    Q_OBJECT
private slots:
    // The move shows at once; an accepted one reloads the service's order and
    // is announced, a refused one stays as moved and is not.
    void reorder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("portfolios, accepted") << QStringLiteral("portfolio") << true;
        QTest::newRow("portfolios, refused") << QStringLiteral("portfolio") << false;
        QTest::newRow("packages, accepted") << QStringLiteral("combo") << true;
    }
    // The reorder request is held back, which splits the test in two: first the order on screen
    // while no answer has come, then what the answer, accepted or refused, leads to.
    void reorder()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        CatalogFixture f(kind, 0);
        f.catalog.reorderAnswer = accepted;
        CategoryDialogBody *body = openDialog(f);
        QVERIFY(body);
        const QString listPath = f.catalog.path(QStringLiteral("/category/list"));
        const QString reorderPath = f.catalog.path(QStringLiteral("/category/reorder"));
        // The path is captured by value, because the fixture keeps this function and outlives the
        // local string.
        f.catalog.hold = [reorderPath](const FakeService::Recorded &r) { return r.path == reorderPath; };
        // Opening the dialog has already asked for the list, so later checks compare with this
        // count and not with zero.
        const int lists = f.service.count(listPath);
        const QList<CategoryChip *> chips = body->chipWidgets();
        dragChip(chips.at(0), chips.at(2));
        // Chip 21 goes from place 0 to place 2, and 22 and 23 each move up one. The answer is
        // still held, so this order comes from the dialog alone.
        QCOMPARE(chipIds(body), (QList<qint64>{22, 23, 21, 24}));
        QVERIFY(f.service.waitForRequests(reorderPath, 1));
        const QJsonObject sent = f.service.requests(reorderPath).last().json();
        // "oldId" is the dragged chip, "newId" the one whose place it was dropped on.
        QCOMPARE(sent.value(QStringLiteral("oldId")).toInteger(), 21);
        QCOMPARE(sent.value(QStringLiteral("newId")).toInteger(), 23);
        f.catalog.categories.move(0, 2); // what the service keeps
        // After the move the first entry is 22. Its new title is what proves a reload, since the
        // reloaded order is the same as the one already shown.
        f.catalog.categories[0].insert(QStringLiteral("title"), QStringLiteral("写真·新"));
        QVERIFY(f.service.release(reorderPath));
        if (accepted) {
            QVERIFY(spinUntil([&] { return f.heard == QStringList{changedEvent(f)}; }));
            QVERIFY(spinUntil([body] { return body->chipWidgets().first()->title() == QStringLiteral("写真·新"); }));
            QCOMPARE(f.service.count(listPath), lists + 1);
        } else {
            // Nothing to wait for when nothing should happen, so pending work is drained before
            // the absence of an event and of a reload is checked.
            QVERIFY(f.drain());
            QVERIFY(f.heard.isEmpty());
            QCOMPARE(f.service.count(listPath), lists);
            QCOMPARE(chipIds(body), (QList<qint64>{22, 23, 21, 24}));
        }
    }

    void chipDroppedOnItsOwnPlaceSendsNothing()
    {
        CatalogFixture f(QStringLiteral("portfolio"), 0);
        CategoryDialogBody *body = openDialog(f);
        QVERIFY(body);
        QList<std::pair<int, int>> drops;
        connect(body->chips(), &ReorderableWrap::dropped, this, [&drops](int a, int b) { drops.append({a, b}); });
        const QList<CategoryChip *> chips = body->chipWidgets();
        dragChip(chips.at(1), chips.at(1));
        // The wrap does report the drop, from place 1 to place 1. This shows that a drag really
        // took place; without it, the missing request below would prove nothing.
        QCOMPARE(drops, (QList<std::pair<int, int>>{{1, 1}}));
        QVERIFY(f.drain());
        QCOMPARE(f.service.count(f.catalog.path(QStringLiteral("/category/reorder"))), 0);
        QCOMPARE(chipIds(body), (QList<qint64>{21, 22, 23, 24}));
        QVERIFY(!f.top<NameDialog>()); // a drag is no tap
    }

    void addRenameRemove_data() { addKinds(); }
    // One dialog goes through all the steps, and f.heard keeps growing: one event after the add,
    // two after the rename, three after the removal. Each step waits for its event before the next
    // begins, and the chips are fetched anew for each click.
    void addRenameRemove()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind, 0);
        CategoryDialogBody *body = openDialog(f);
        QVERIFY(body);
        const QString changed = changedEvent(f);

        // Add: a blank name is refused and the dialog stays; spaces round a name go as typed.
        QTest::mouseClick(body->addLink(), Qt::LeftButton);
        auto *name = f.top<catalog::CategoryNameDialog>();
        QVERIFY(name);
        QCOMPARE(name->objectName(), QStringLiteral("newCatDialog"));
        name->nameBox()->setText(QStringLiteral("   "));
        name->submit();
        QCOMPARE(f.bars(), QStringList{QStringLiteral("请填写分类名称")});
        // Still the same dialog on top, not a second one opened in its place.
        QCOMPARE(f.top<catalog::CategoryNameDialog>(), name);
        name->nameBox()->setText(QStringLiteral(" 旅拍 "));
        name->submit();
        const QString createPath = f.catalog.path(QStringLiteral("/category/create"));
        QVERIFY(f.service.waitForRequests(createPath, 1));
        QCOMPARE(f.service.requests(createPath).last().json().value(QStringLiteral("title")).toString(),
                 QStringLiteral(" 旅拍 "));
        QVERIFY(spinUntil([&] { return f.heard == QStringList{changed}; }));

        // Rename: a tap on the chip; "确定" unchanged sends the title as it is.
        QTest::mouseClick(body->chipWidgets().at(1), Qt::LeftButton, {}, QPoint(10, 20));
        name = f.top<catalog::CategoryNameDialog>();
        QVERIFY(name);
        QCOMPARE(name->objectName(), QStringLiteral("updateCatDialog"));
        QCOMPARE(name->nameBox()->text(), QStringLiteral("写真"));
        name->submit();
        const QString updatePath = f.catalog.path(QStringLiteral("/category/update"));
        QVERIFY(f.service.waitForRequests(updatePath, 1));
        const QJsonObject renamed = f.service.requests(updatePath).last().json();
        QCOMPARE(renamed.value(QStringLiteral("id")).toInteger(), 22);
        QCOMPARE(renamed.value(QStringLiteral("title")).toString(), QStringLiteral("写真"));
        QVERIFY(spinUntil([&] { return f.heard.size() == 2; }));

        // "取消" sends nothing.
        QTest::mouseClick(body->chipWidgets().at(1), Qt::LeftButton, {}, QPoint(10, 20));
        name = f.top<catalog::CategoryNameDialog>();
        QVERIFY(name);
        QTest::mouseClick(name->findChild<QPushButton *>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return !f.top<catalog::CategoryNameDialog>(); }));

        // Remove: only through the badge, after the confirmation.
        QTest::mouseClick(body->chipWidgets().at(2)->removeBadge(), Qt::LeftButton);
        auto *confirm = f.top<ConfirmDialog>();
        QVERIFY(confirm);
        const QString word = f.catalog.isCombo() ? QStringLiteral("套系") : QStringLiteral("作品");
        // The sentence may be in any of the labels, so one match is enough. It must name both the
        // kind and the chip's title.
        bool named = false;
        for (const QLabel *label : confirm->findChildren<QLabel *>())
            named |= label->text().contains(QStringLiteral("确认删除后，") + word +
                                            QStringLiteral("中将不再展示“毕业照”类别"));
        QVERIFY(named);
        f.confirmTop(QStringLiteral("确定删除该分类吗？"));
        const QString removePath = f.catalog.path(QStringLiteral("/category/remove"));
        QVERIFY(f.service.waitForRequests(removePath, 1));
        // Place 2 still holds 23, "毕业照": the category added above has not pushed it along.
        QCOMPARE(f.service.requests(removePath).last().json().value(QStringLiteral("id")).toInteger(), 23);
        QVERIFY(spinUntil([&] { return f.heard.size() == 3; }));
        // Still the one request from the confirmed rename. Checked this late, it would also show a
        // request sent belatedly by the cancelled one.
        QCOMPARE(f.service.count(updatePath), 1);
    }

    void refusedChangesAreNotAnnounced()
    {
        CatalogFixture f(QStringLiteral("portfolio"), 0);
        CategoryDialogBody *body = openDialog(f);
        QVERIFY(body);
        f.catalog.refuse << f.catalog.path(QStringLiteral("/category/create"));
        // Asked of the controller directly, without the name dialog. A refused add leaves neither
        // an event nor a message bar.
        await(body->controller()->createCat(QStringLiteral("旅拍")));
        QVERIFY(f.drain());
        QVERIFY(f.heard.isEmpty());
        QVERIFY(f.bars().isEmpty());
    }

    // The controller of the dialog's kind lives while the dialog is open and
    // goes the moment it closes, before the dialog is deleted.
    void controllerLivesWithTheDialog_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("portfolio") << QStringLiteral("portfolio");
        QTest::newRow("combo") << QStringLiteral("combo");
    }
    void controllerLivesWithTheDialog()
    {
        QFETCH(QString, kind);
        CatalogFixture f(kind, 0);
        CategoryDialogBody *body = openDialog(f);
        QVERIFY(body);
        auto &registry = ControllerRegistry::instance();
        // Looks in the registry at each call, so it serves before and after the closing. The
        // return type is spelled out because the two branches return different pointer types.
        const auto registered = [&]() -> CategoryControllerBase * {
            if (f.catalog.isCombo())
                return registry.find<ComboCategoryController>();
            return registry.find<PortfolioCategoryController>();
        };
        QVERIFY(registered());
        QCOMPARE(registered(), body->controller());
        // A QPointer turns null when its object is deleted, so it can tell whether the dialog
        // still exists where the plain pointer could not.
        const QPointer<CategoryDialogBody> closed(body);
        QTest::mouseClick(body->doneButton(), Qt::LeftButton);
        QVERIFY(closed); // not deleted yet
        QVERIFY(!registered());
        AppFixture::settle();
        // Both kinds are checked, not just the one this row opened.
        QVERIFY(!registry.isRegistered<ComboCategoryController>());
        QVERIFY(!registry.isRegistered<PortfolioCategoryController>());
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a source file and not
// in a header.
QTEST_MAIN(TestCategoryDialogs)
#include "tst_category_dialogs.moc"
