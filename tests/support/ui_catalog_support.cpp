/*
 * Puts the main window over a local fake service, records bus events as strings, and supplies the
 * steps tests take on it. The constructor has the catalog filled and serving before the window is
 * shown. The destructor takes the listeners off the bus, then lets outstanding replies land before
 * it drops the service's handler.
 */
#include "ui_catalog_support.h"

#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/reorderable_grid.h"
#include "page/widget/navigation/confirm_dialog.h"
#include "test_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

CatalogFixture::CatalogFixture(const QString &kind, int items)
    : catalog(kind)
{
    service.start();
    app.env.useService(service);
    app.env.writeVersionKeys();
    catalog.fill(items);
    catalog.serve(service);
    app.window->resize(1280, 800);
    app.window->show();
    for (const QString &name :
         {Events::portfolioDeleted, Events::portfolioUpdated, Events::comboDeleted, Events::comboUpdated,
          Events::storageUpdated, Events::catChanged, Events::catComboChanged}) {
        // The lambda captures `this`, so it has to leave the bus before `heard` is destroyed. An
        // event with argument 7 is kept as "name:7", one without as the bare name.
        auto listener = EventBus::listener([this, name](const QVariant &v) {
            heard << (v.isValid() ? name + QLatin1Char(':') + v.toString() : name);
        });
        bus().on(name, listener);
        m_listeners.append({name, listener});
    }
}

CatalogFixture::~CatalogFixture()
{
    for (const auto &[name, listener] : std::as_const(m_listeners))
        bus().off(name, listener);
    waitForQuiet(&service); // replies on their way land before the service goes
    service.setHandler({});
}

void CatalogFixture::confirmTop(const QString &title)
{
    auto *dialog = top<ConfirmDialog>();
    // A failed check returns from this function alone; the calling test runs on.
    QVERIFY(dialog);
    QCOMPARE(dialog->titleLabel()->text(), title);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
}

QStringList CatalogFixture::bars() const
{
    QStringList out;
    for (InfoBar *b : app.window->findChildren<InfoBar *>()) {
        if (b->isVisible())
            out << (b->title().isEmpty() ? b->content() : b->title());
    }
    return out;
}

bool CatalogFixture::drain() const
{
    return waitForQuiet(&service);
}

void dragCard(ReorderableGrid *grid, int from, int to)
{
    QWidget *card = nullptr;
    QWidget *target = nullptr;
    for (QWidget *c : grid->cards()) {
        if (grid->indexOfCard(c) == from)
            card = c;
        // A separate test, not an else: with `from` equal to `to` the same card fills both roles.
        if (grid->indexOfCard(c) == to)
            target = c;
    }
    QVERIFY(card && target);
    const QPoint start = card->mapToGlobal(card->rect().center());
    const QPoint drop = target->mapToGlobal(target->rect().center());
    QTest::mousePress(card, Qt::LeftButton, {}, card->mapFromGlobal(start));
    // In steps, as a pointer moves; the card follows, so each step is placed
    // from where the card is then.
    // Out of the way first, so a drop on its own place is a drag too.
    const QPoint aside = start + QPoint(60, 60);
    QTest::mouseMove(card, card->mapFromGlobal(aside));
    // For a drop 200 px to the right, the moves relative to the start are (95, 45), (130, 30),
    // (165, 15) and (200, 0).
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(card, card->mapFromGlobal(aside + (drop - aside) * step / 4));
    QTest::mouseRelease(card, Qt::LeftButton, {}, card->mapFromGlobal(drop));
}
