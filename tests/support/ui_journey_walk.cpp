/*
 * Plays a user's steps against the window held by the fixture `f`, and reports each as true or
 * false so a test can stop at the first that fails. start has to succeed before the other steps,
 * which look for their widgets under that window. A step finds its target by the text shown or by
 * widget type, acts with a click or the wheel, then polls until the result can be seen.
 * uploadsDone differs in that it reads the upload queue and moves the fake clock.
 */
#include "ui_journey_walk.h"

#include "controller/controller_registry.h"
#include "controller/upload/upload_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "page/widget/common/version_dialog.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/project/setting/setting_tab_bar.h"
#include "page/widget/project/watermark_preview.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QWheelEvent>

#include <algorithm>

// Keeps a reference only, so the service process must outlive the journey.
JourneyWalk::JourneyWalk(DevServerProcess &service)
    : m_dev(service)
{}

bool JourneyWalk::start()
{
    if (!dir.isValid() || !f.startOnDevServer(m_dev))
        return false;
    // The notice comes once the start's requests have landed.
    VersionDialog *notice = nullptr;
    spinUntil([&] { return (notice = onScreenNow<VersionDialog>(window())) != nullptr; }, 30000);
    // The notice has to appear: without one the start counts as failed, since it might still come
    // up later and cover the page.
    return notice && User::click(User::find(QStringLiteral("关闭"), notice)) &&
           spinUntil([&] { return !onScreenNow<VersionDialog>(window()); }) && waitForQuiet();
}

QString JourneyWalk::photo(const QString &name, QSize size, int seed)
{
    const QString path = dir.filePath(name);
    const QImage image = ImageFixtures::photoLike(size, seed);
    // The case of the extension does not matter, and any name that does not end in .png gets JPEG
    // bytes.
    const bool png = name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    ImageFixtures::writeFile(path, png ? ImageFixtures::png(image) : ImageFixtures::jpeg(image, 85));
    return path;
}

bool JourneyWalk::openCard(const QString &title)
{
    QWidget *card = User::find(title);
    // The page is noted before the click, because arrival is recognised by the current page being
    // a different one. A card that leads nowhere fails once the wait runs out.
    const QWidget *before = f.nav().currentPage();
    return User::click(card) && spinUntil([&] { return f.nav().currentPage() != before; }) && waitForQuiet();
}

bool JourneyWalk::openProject(const QString &title)
{
    return User::click(QStringLiteral("在线选片")) && openCard(title);
}

bool JourneyWalk::chooseTab(const QString &label)
{
    auto *tabs = shownChild<SettingTabBar>(window());
    const int index = tabs ? int(tabs->labels().indexOf(label)) : -1;
    // The bar is one widget for all its tabs, so the click is aimed at the middle of the tab's
    // rectangle. An unknown label gives -1 and no click.
    return index >= 0 && User::click(tabs, tabs->tabRect(index).center());
}

bool JourneyWalk::watermarkOn(const QString &label)
{
    // The switch is the nearest one to the right on the caption's line; it
    // takes a click once the settings are in (it shows their state then).
    ToggleSwitch *beside = nullptr;
    spinUntil([&] {
        // A timeout of 0 makes this a single look; the surrounding spinUntil does the waiting.
        QWidget *caption = User::find(label, window(), 0);
        if (!caption)
            return false;
        // Caption and switches can have different parents, so both are mapped to window
        // coordinates before they are compared.
        const QRect at(caption->mapTo(window(), QPoint()), caption->size());
        int nearest = 0;
        for (auto *t : window()->findChildren<ToggleSwitch *>()) {
            const QRect r(t->mapTo(window(), QPoint()), t->size());
            // On the line means that the switch's centre lies within the caption's height. For a
            // caption at y 100 to 119 ending at x 180, a switch centred at y 110 with its left
            // edge at 400 qualifies and wins over one at 600.
            const bool onLine = r.center().y() >= at.top() && r.center().y() <= at.bottom() && r.left() >= at.right();
            if (User::isOnScreen(t) && onLine && (!beside || r.left() < nearest)) {
                beside = t;
                nearest = r.left();
            }
        }
        return beside && beside->isEnabled();
    });
    // A click toggles, so a switch that is already on must be left alone or the watermark would go
    // off.
    if (!beside || (!beside->isChecked() && !User::click(beside)))
        return false;
    return User::find(QStringLiteral("自定义水印")) != nullptr;
}

bool JourneyWalk::scrollDownTo(const QString &text)
{
    // Where the words are once what the last step changed is laid out.
    AppFixture::settle();
    QWidget *target = nullptr;
    for (QWidget *c : window()->findChildren<QWidget *>()) {
        // Tests isVisible rather than User::isOnScreen, since the words may still be scrolled out
        // of view. The last widget with that text is taken.
        if (c->isVisible() && User::textOf(c) == text)
            target = c;
    }
    QAbstractScrollArea *area = nullptr;
    // Climbs from the words to the nearest scrolling area around them, so that in nested areas the
    // innermost gets the wheel.
    for (QWidget *p = target; p && !area; p = p->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(p);
    if (!area)
        return false;
    QWidget *view = area->viewport();
    // The whole widget must fit in the view; one taller than the viewport does not count as
    // reached.
    const auto inView = [&] { return view->rect().contains(QRect(target->mapTo(view, QPoint()), target->size())); };
    // The limit of 50 ends the loop when the area cannot scroll any further. The wheel turns only
    // downwards, so words above the view are not reached.
    for (int turn = 0; turn < 50 && !inView(); ++turn) {
        const QPointF at = QRectF(view->rect()).center();
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
    }
    return inView();
}

bool JourneyWalk::clickUploadTile()
{
    QWidget *tile = nullptr;
    PhotoGridView *grid = nullptr;
    spinUntil([&] {
        tile = User::find(QStringLiteral("上传照片"), window(), 0);
        grid = onScreenNow<PhotoGridView>(window());
        // A grid without cards does not end the wait, as either its photos or the empty pane's
        // tile may still come.
        return tile || (grid && !grid->cards().isEmpty());
    });
    return tile ? User::click(tile) : grid && User::click(grid->viewport(), grid->leadingTileRect().center());
}

bool JourneyWalk::showsPhotos(const QStringList &names)
{
    return spinUntil([&] {
        QStringList shown;
        // With a grid the names come from its cards, so photos scrolled out of view count too.
        // Without one, each name has to be found as text in the window.
        if (auto *grid = onScreenNow<PhotoGridView>(window())) {
            for (const PhotoCard &card : grid->cards())
                shown << card.name;
        } else {
            for (const QString &name : names) {
                if (User::find(name, window(), 0))
                    shown << name;
            }
        }
        // Further photos do not matter, and an empty list of names passes at once.
        return std::all_of(names.begin(), names.end(), [&](const QString &n) { return shown.contains(n); });
    });
}

bool JourneyWalk::shows(const QString &file, int timeoutMs)
{
    return spinUntil(
        [&] {
            for (auto *box : window()->findChildren<PictureBox *>()) {
                // Its source names the file and the width it is decoded at.
                if (User::isOnScreen(box) && box->source().contains(file) && box->hasImage())
                    return true;
            }
            for (auto *preview : window()->findChildren<WatermarkPreview *>()) {
                // The preview's source must equal `file` exactly, while a box's source only has to
                // contain it.
                if (User::isOnScreen(preview) && preview->markSource() == file)
                    return true;
            }
            return false;
        },
        timeoutMs);
}

// Also true at once when no ring has come up yet, so call it after the step that shows one.
bool JourneyWalk::idle()
{
    return spinUntil([&] {
        for (QWidget *w : window()->findChildren<QWidget *>(QStringLiteral("loadingDialog"))) {
            if (User::isOnScreen(w))
                return false;
        }
        return true;
    });
}

bool JourneyWalk::uploadsDone(int count)
{
    auto *queue = ControllerRegistry::instance().find<UploadController>();
    // The items must be in the queue before the clock moves, because the start delay runs on the
    // fake clock and an item added later would still have it ahead.
    if (!queue || !spinUntil([&] { return queue->getCount() >= count; }))
        return false;
    f.clock.advance(UploadController::kStartDelay);
    // An empty queue does not prove success, so the error count is checked as well. The last wait
    // lets the requests that follow the uploads finish.
    return spinUntil([&] { return queue->getCount() == 0; }, 30000) && queue->getErrorCount() == 0 && waitForQuiet();
}
