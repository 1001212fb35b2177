/*
 * Acts as a user on the whole program: it finds widgets by what they show, clicks and types,
 * follows dialogs and uploads, and checks saved files and the screen. Most steps poll with
 * spinUntil(), and return false, null or an empty result when the wait runs out. Nearly all
 * lookups go through onScreenWidget() or User::find(), and most clicks through clickOn() or
 * User::click(). Where the program waits on its own clock, the step has to move the fixture's fake
 * clock forward. Longer walks chain the steps with && and || so the first failure stops the rest.
 */
#include "ui_journey.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "controller/upload/upload_controller.h"
#include "dev_server_process.h"
#include "image_fixtures.h"
#include "imaging/remote_picture.h"
#include "page/widget/catalog/code_cards.h"
#include "page/widget/custom/info_bar.h"
#include "page/widget/custom/nav_pane_entry_base.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/custom/virtual_grid.h"
#include "page/widget/navigation/dialog_host.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/photog/business_card.h"
#include "page/widget/project/project_share_card.h"
#include "page/widget/project/setting/setting_tab_bar.h"
#include "page/widget/project/watermark_preview.h"
#include "page/widget/upload/upload_list_pane.h"
#include "page/widget/upload/upload_overlay.h"
#include "page/widget/upload/uploading_dialog.h"
#include "page/widget/upload/uploading_file_cell.h"
#include "service/http_client.h"
#include "ui_file_dialogs.h"
#include "ui_journey_service.h"
#include "ui_user.h"
#include "xlsx_read.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <tuple>

namespace Journey {

namespace {

// How far the clock moves on each look while the user waits.
constexpr std::chrono::milliseconds kWaitStep{20};

// The picture over black: what shows through transparent corners is the same
// in the saved file and on screen.
QImage flattened(const QImage &image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.drawImage(0, 0, image);
    return out;
}

// The texts of the first column, for the rows directly under the view's root. A view without a
// model gives an empty list.
QStringList rowsOf(const QAbstractItemView *view)
{
    QStringList out;
    const QAbstractItemModel *model = view->model();
    for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row)
        out << model->index(row, 0, view->rootIndex()).data().toString();
    return out;
}

QWidget *mainWindow()
{
    Navigator *nav = Navigator::root();
    return nav ? nav->window() : nullptr;
}

} // namespace

// Looks again and again until a widget matches or the time is up. If several match in one look,
// the last one visited is returned. Since `matches` is called for each widget on screen, a
// predicate that returns false throughout can be used to visit them all; photoNamesShown() and
// taskCentreRows() do so with a timeout of 0.
QWidget *onScreenWidget(const std::function<bool(QWidget *)> &matches, int timeoutMs)
{
    QWidget *found = nullptr;
    spinUntil(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                // Descendants only: a top-level window itself is not offered to `matches`.
                for (QWidget *w : top->findChildren<QWidget *>()) {
                    if (User::isOnScreen(w) && matches(w))
                        found = w;
                }
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

// --- Starting ---------------------------------------------------------------

bool start(AppFixture &f, DevServerProcess &dev)
{
    // The fake clock begins at the real time, which is the time the separate server process goes
    // by.
    f.clock.setNow(QDateTime::currentMSecsSinceEpoch());
    if (!f.startOnDevServer(dev) || !QTest::qWaitForWindowExposed(f.window.get()))
        return false;
    // The devserver has a newer release and a promotion: the notice comes
    // once the start's requests have landed, the promotion's banner with them.
    return shows(QStringLiteral("更新版本")) &&
           onScreen<QWidget>([](QWidget *w) { return w->objectName() == QLatin1String("festivityBanner"); }) &&
           settleAtHome(f);
}

// Brings a freshly started home page to rest: it lets the requests land, moves the clock past the
// delays of the start-up dialogs, checks that they came, and closes them.
bool settleAtHome(AppFixture &f)
{
    settle();
    // The promotion opens its delay after its banner shows in the title bar.
    const bool promoted = shownNamed(QStringLiteral("festivityBanner")) != nullptr;
    // One step of the larger delay makes both due. With delays of 1 s and 3 s the clock would move
    // 3 s.
    f.clock.advance(std::max(HomeController::kOverlayDelay, HomeController::kFestivityDialogDelay));
    if (!shows(QStringLiteral("任务中心")))
        return false;
    // The dialog is demanded only if the banner was there before the clock moved; an account
    // without a promotion passes without it.
    if (promoted && !onScreen<QWidget>([](QWidget *w) { return w->objectName() == QLatin1String("festivityDialog"); }))
        return false;
    return closeDialogs(f.window.get());
}

bool signInByCode(DevServerProcess &dev, const QString &mobile)
{
    if (!typeInto(QStringLiteral("输入手机号"), mobile) || !clickText(QStringLiteral("获取验证码")))
        return false;
    // The code exists only after the button was clicked, so it is asked for after that and not
    // before.
    const std::optional<QString> code = dev.codeFor(mobile);
    if (!code || !typeInto(QStringLiteral("输入短信中的验证码"), *code))
        return false;
    auto *agree = qobject_cast<QAbstractButton *>(User::find(QStringLiteral("已阅读并同意青柚册《用户协议》")));
    // Clicked only while unticked, because a second click would take the consent back.
    if (!agree || (!agree->isChecked() && !clickOn(agree)))
        return false;
    // The entry in the navigation pane is the sign that the sign-in went through.
    if (!clickText(QStringLiteral("登录")) || !paneEntry(QStringLiteral("在线选片")))
        return false;
    settle();
    return true;
}

// --- Seeing and acting ------------------------------------------------------

bool shows(const QString &text, QWidget *root, int timeoutMs)
{
    return User::find(text, root, timeoutMs) != nullptr;
}

bool goneFromScreen(const QString &text, QWidget *root, int timeoutMs)
{
    // Each look uses a timeout of 0. The waiting is done here; an inner wait would hold up the
    // very answer "not there".
    return spinUntil([&] { return User::find(text, root, 0) == nullptr; }, timeoutMs);
}

// Clicks as a pointer would: the event goes to whatever lies on top at that point, so a widget
// covering `w` receives it. True means that a click was sent, not that `w` reacted. `at` is in the
// coordinates of `w`; a null point, which is also (0, 0), stands for the middle. A null `w` gives
// false, so the result of a lookup can be passed straight in.
bool clickOn(QWidget *w, QPoint at)
{
    // What the last step queued (a dialog's first state) has landed by the
    // time a user clicks.
    const QPointer<QWidget> target(w);
    QCoreApplication::processEvents();
    // The events just run may have deleted the widget, so the guarded pointer is tested before `w`
    // is used.
    if (!target || !User::isOnScreen(w))
        return false;
    QWidget *window = w->window();
    if (at.isNull()) {
        // A widget that takes the pointer only where it paints (a mask) is
        // clicked in the largest part of what it paints, as a user would.
        at = w->rect().center();
        int largest = 0;
        // Without a mask the region is empty and the centre stays. With parts of 10x10 and 40x20,
        // the second wins by 800 to 100 and its centre is used.
        for (const QRect &part : w->mask()) {
            if (part.width() * part.height() > largest) {
                largest = part.width() * part.height();
                at = part.center();
            }
        }
    }
    const QPoint inWindow = w->mapTo(window, at);
    // childAt() gives null where no child covers the point; the window itself is then the
    // receiver.
    QWidget *under = window->childAt(inWindow);
    if (!under)
        under = window;
    // Qt drops mouse input to a disabled widget, so this reports the failure instead of a click
    // without effect.
    if (!under->isEnabled())
        return false;
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, inWindow));
    return true;
}

bool clickText(const QString &text, QWidget *root, int timeoutMs)
{
    return clickOn(User::find(text, root, timeoutMs));
}

QAbstractButton *button(const QString &text, int timeoutMs)
{
    // The tooltip counts as well, which finds buttons that show an icon and no text.
    return onScreen<QAbstractButton>(
        [&](QAbstractButton *b) { return User::textOf(b) == text || b->toolTip() == text; }, timeoutMs);
}

// Finds a one-line or a several-line input by its placeholder. The result is one of these two
// classes, which typeInto() relies on for its cast.
QWidget *field(const QString &placeholder, int timeoutMs)
{
    return onScreen<QWidget>(
        [&](QWidget *w) {
            if (const auto *line = qobject_cast<QLineEdit *>(w))
                return line->placeholderText() == placeholder;
            const auto *lines = qobject_cast<QPlainTextEdit *>(w);
            return lines && lines->placeholderText() == placeholder;
        },
        timeoutMs);
}

bool typeInto(const QString &placeholder, const QString &text)
{
    QWidget *w = field(placeholder);
    if (!w || !clickOn(w))
        return false;
    User::typeInto(w, text);
    // Read back, since a length limit, a validator or an input mask may have changed what was
    // typed.
    if (const auto *line = qobject_cast<QLineEdit *>(w))
        return line->text() == text;
    return qobject_cast<QPlainTextEdit *>(w)->toPlainText() == text;
}

bool showsPath(const QString &path, int timeoutMs)
{
    return onScreen<QWidget>(
               [&](QWidget *w) {
                   const auto *edit = qobject_cast<QLineEdit *>(w);
                   // A line edit is judged by its text, other widgets by the tooltip, which can
                   // hold a path too long to show in full. The test for an empty path keeps it
                   // from matching each widget that has no tooltip.
                   return (edit && edit->text() == path) || (!edit && w->toolTip() == path && !path.isEmpty());
               },
               timeoutMs) != nullptr;
}

// With a window given, the key goes to its focus widget or, lacking one, to the window. Without a
// window it goes to the application's focus widget, then to the active window. If there is none of
// these, nothing is sent.
void press(Qt::Key key, QWidget *window)
{
    QWidget *target = nullptr;
    if (window) {
        // Back from a file dialog, the window is active again before the user types.
        if (QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
        target = window->focusWidget() ? window->focusWidget() : window;
    } else {
        target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    }
    if (target)
        QTest::keyClick(target, key);
}

QWidget *shownNamed(const QString &objectName)
{
    // A single look without waiting; null means not there now.
    return onScreen<QWidget>([&](QWidget *w) { return w->objectName() == objectName; }, 0);
}

bool showsPicture(QWidget *w, const QRect &area)
{
    const QImage shot = (area.isNull() ? w->grab() : w->grab(area)).toImage();
    if (shot.isNull())
        return false;
    // A flat tile has a handful of colours (its fill, its border); a photo
    // or a code has many.
    QSet<QRgb> colours;
    // Every second pixel in both directions is enough: a 100x100 shot gives 2500 samples, of which
    // at least 65 must differ in colour.
    for (int y = 0; y < shot.height(); y += 2) {
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    }
    return colours.size() > 64;
}

bool picturesLoadedIn(QWidget *w)
{
    for (NetworkImage *image : w->findChildren<NetworkImage *>()) {
        // An image with no source has nothing to wait for and does not hold up the answer.
        if (image->isVisible() && !image->source().isEmpty() && !image->hasImage())
            return false;
    }
    // Painted views (cards, rows, tiles) hold their pictures themselves.
    for (RemotePicture *picture : w->findChildren<RemotePicture *>()) {
        QObject *holder = picture->parent();
        // The picture's parent may be an object that is not a widget, so the nearest widget above
        // it decides. Pictures of hidden widgets are passed over; one with no widget above it
        // still counts.
        while (holder && !holder->isWidgetType())
            holder = holder->parent();
        if (picture->isLoading() && (!holder || static_cast<QWidget *>(holder)->isVisible()))
            return false;
    }
    return true;
}

// --- Places -----------------------------------------------------------------

QWidget *paneEntry(const QString &text, int timeoutMs)
{
    return onScreen<PaneEntry>([&](PaneEntry *e) { return User::textOf(e) == text; }, timeoutMs);
}

bool openPaneEntry(const QString &text)
{
    return clickOn(paneEntry(text));
}

bool openCard(const QString &title)
{
    Navigator *nav = Navigator::root();
    QWidget *card = User::find(title, nullptr, kPatience);
    // Remembered before the click, because the change to another page is the sign that the card
    // opened. The final wait lets the new page's own requests come back.
    const QWidget *before = nav ? nav->currentPage() : nullptr;
    return nav && clickOn(card) && spinUntil([&] { return nav->currentPage() != before; }, kPatience) && waitForQuiet();
}

bool openProject(const QString &title)
{
    if (!openPaneEntry(QStringLiteral("在线选片")) || !typeInto(QStringLiteral("输入项目名称搜索"), title))
        return false;
    // Searching for the title first narrows the list, so the card can be found without scrolling.
    press(Qt::Key_Return);
    return openCard(title);
}

bool chooseTab(const QString &label)
{
    auto *tabs = onScreen<SettingTabBar>([](SettingTabBar *) { return true; });
    // The position of the label gives the tab's rectangle; a label not in the bar gives -1 and the
    // call fails.
    const int index = tabs ? int(tabs->labels().indexOf(label)) : -1;
    return index >= 0 && User::click(tabs, tabs->tabRect(index).center());
}

bool watermarkOn(const QString &label)
{
    // The switch is the nearest one to the right on the caption's line; it
    // takes a click once the settings are in (it shows their state then).
    QWidget *window = mainWindow();
    ToggleSwitch *beside = nullptr;
    spinUntil([&] {
        QWidget *caption = window ? User::find(label, window, 0) : nullptr;
        if (!caption)
            return false;
        // Caption and switch may have different parents, so both are brought into the window's
        // coordinates before they are compared.
        const QRect at(caption->mapTo(window, QPoint()), caption->size());
        int nearest = 0;
        for (auto *t : window->findChildren<ToggleSwitch *>()) {
            const QRect r(t->mapTo(window, QPoint()), t->size());
            // On the line means that the switch's middle lies within the caption's height and the
            // switch begins past the caption's right edge. For a caption from y 100 to 119 that
            // ends at x 180, a switch starting at x 200 with its middle at y 110 qualifies.
            const bool onLine = r.center().y() >= at.top() && r.center().y() <= at.bottom() && r.left() >= at.right();
            if (User::isOnScreen(t) && onLine && (!beside || r.left() < nearest)) {
                beside = t;
                nearest = r.left();
            }
        }
        return beside && beside->isEnabled();
    });
    // A switch that is on already is left alone, as a click would turn it off.
    if (!beside || (!beside->isChecked() && !User::click(beside)))
        return false;
    return shows(QStringLiteral("自定义水印"));
}

bool scrollDownTo(const QString &text)
{
    // Where the words are once what the last step changed is laid out.
    AppFixture::settle();
    QWidget *window = mainWindow();
    QWidget *target = nullptr;
    for (QWidget *c : window ? window->findChildren<QWidget *>() : QList<QWidget *>()) {
        // Visible is enough here, not on screen: the widget looked for is usually scrolled out of
        // view.
        if (c->isVisible() && User::textOf(c) == text)
            target = c;
    }
    QAbstractScrollArea *area = nullptr;
    // Climbs from the widget to the nearest scroll area around it. Without one there is nothing to
    // turn, and the call fails.
    for (QWidget *p = target; p && !area; p = p->parentWidget())
        area = qobject_cast<QAbstractScrollArea *>(p);
    if (!area)
        return false;
    QWidget *view = area->viewport();
    // The whole widget has to lie in the viewport, so one larger than the viewport is never
    // counted as reached.
    const auto inView = [&] { return view->rect().contains(QRect(target->mapTo(view, QPoint()), target->size())); };
    // Each turn is one notch of the wheel downwards (-120). The limit of 50 ends the loop at the
    // bottom of the page; a target above the visible part is not reached.
    for (int turn = 0; turn < 50 && !inView(); ++turn) {
        const QPointF at = QRectF(view->rect()).center();
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &wheel);
    }
    return inView();
}

// --- Dialogs and bars -------------------------------------------------------

void settle()
{
    waitForQuiet();
    AppFixture::settle();
}

// The last visible host in child order is taken for the top one, as Qt draws later siblings over
// earlier ones and raise() moves a widget to the end.
QWidget *dialogOver(QWidget *window)
{
    DialogHost *top = nullptr;
    for (DialogHost *host : window->findChildren<DialogHost *>()) {
        if (User::isOnScreen(host))
            top = host;
    }
    return top;
}

// Sends Escape to one dialog at a time and waits until it has left the screen before it looks for
// the next. A dialog that stays open ends the loop with false.
bool closeDialogs(QWidget *window)
{
    settle();
    for (;;) {
        // Guarded, because closing may delete the dialog while the wait below still looks at it.
        QPointer<QWidget> top = dialogOver(window);
        if (!top)
            return true;
        QTest::keyClick(top, Qt::Key_Escape);
        if (!spinUntil([&] { return !User::isOnScreen(top); }, kPatience))
            return false;
    }
}

bool idle()
{
    // True at once when no loading dialog is up, so this belongs after the step that raises one.
    return spinUntil(
        [] {
            return !onScreen<QWidget>([](QWidget *w) { return w->objectName() == QLatin1String("loadingDialog"); }, 0);
        },
        kPatience);
}

bool waitWhileTimePasses(AppFixture &f, const std::function<bool()> &done, int timeoutMs)
{
    // The program times its requests and uploads on the same clock: time
    // passes only while none is on the wire, so that a reply a busy machine
    // delivers late is not taken for one that never came.
    auto *queue = ControllerRegistry::instance().find<UploadController>();
    return spinUntil(
        [&] {
            // Asked before the clock moves, so the state waited for gets no extra time. While
            // nothing is on the wire, 50 looks pass 1000 ms of program time.
            if (done())
                return true;
            // Without an upload controller, the open requests alone decide.
            if (HttpClient::openExchanges() == 0 && (!queue || queue->getUploadingCount() == 0))
                f.clock.advance(kWaitStep);
            return false;
        },
        timeoutMs);
}

bool Bars::sawAny(const QStringList &texts) const
{
    // Goes by what look() has gathered so far and does not look itself.
    return std::any_of(texts.begin(), texts.end(), [this](const QString &t) { return m_seen.contains(t); });
}

// Adds the bars visible now to those seen before. Nothing is removed here, so a bar that has since
// faded still counts as seen.
void Bars::look()
{
    for (InfoBar *bar : m_f.window->findChildren<InfoBar *>()) {
        if (!bar->isVisible())
            continue;
        m_seen.insert(bar->title());
        if (!bar->content().isEmpty())
            m_seen.insert(bar->content());
    }
}

bool Bars::waitFor(const QString &title, int timeoutMs)
{
    // Looking is part of the condition, so bars that come and go during the wait are noted too.
    // The clock moves on meanwhile, which lets bars that show for a set time give way to the next.
    return waitWhileTimePasses(
        m_f,
        [&] {
            look();
            return m_seen.contains(title);
        },
        timeoutMs);
}

// --- Photos, uploads and lists ----------------------------------------------

bool clickUploadTile()
{
    QWidget *tile = nullptr;
    PhotoGridView *grid = nullptr;
    spinUntil(
        [&] {
            // The way to upload takes two forms: a widget with this caption, or a leading tile
            // painted by the photo grid. Both are looked up anew on each pass.
            tile = User::find(QStringLiteral("上传照片"), nullptr, 0);
            grid = onScreenNow<PhotoGridView>();
            return tile || (grid && !grid->cards().isEmpty());
        },
        kPatience);
    // The captioned widget is preferred. The painted tile is no widget of its own, so the click
    // goes to the grid's viewport at the tile's rectangle.
    return tile ? User::click(tile) : grid && User::click(grid->viewport(), grid->leadingTileRect().center());
}

bool compressFolder(QWidget *window, const QString &folder, const QStringList &listed, const QString &destination)
{
    // The order is the user's, and each step needs the one before: the page, the import area, its
    // menu, the file dialog, and then the listed files in any order.
    if (!User::click(QStringLiteral("批量压缩"), window) ||
        !User::click(QStringLiteral("点击导入或拖入待压缩的照片（JPG，PNG）")) ||
        !User::chooseMenuEntry(QStringLiteral("选择文件夹")) || !UserFileDialog::chooseFolder(folder) ||
        !listShowing(listed, true))
        return false;
    // With no destination given, the folder the page already has stays in use.
    return destination.isEmpty() || (User::click(QStringLiteral("压缩后图片存放在哪")) &&
                                     UserFileDialog::chooseFolder(destination) && showsPath(destination));
}

// Walks from the project list to the upload dialog and reports what its cells show. A null
// `dialog` in the result means a step on the way failed. `settled` false means that the time ran
// out before each file had either a picture or a mark as unreadable.
UploadCells chooseForUpload(QWidget *window, const QStringList &files, int patience)
{
    UploadCells cells;
    const std::optional<JourneyService::Item> project = JourneyService::project(false);
    if (!project || !openProject(project->title) || !User::click(QStringLiteral("全部底片")) || !clickUploadTile() ||
        !User::chooseMenuEntry(QStringLiteral("选择文件")) || !UserFileDialog::chooseFiles(files))
        return cells;
    cells.dialog = shownChild<UploadingDialog>(window);
    if (!cells.dialog)
        return cells;
    cells.settled = spinUntil(
        [&] {
            // Both lists are rebuilt on each look; otherwise a cell would be counted again on each
            // pass.
            cells.shown.clear();
            cells.unreadable.clear();
            for (QWidget *item : cells.dialog->grid()->items()) {
                // The cast is unchecked and relies on this dialog's grid holding nothing but file
                // cells.
                auto *cell = static_cast<UploadingFileCell *>(item);
                if (cell->isUnreadable())
                    cells.unreadable << QFileInfo(cell->path()).fileName();
                else if (cell->hasPicture())
                    cells.shown << QFileInfo(cell->path()).fileName();
            }
            const qsizetype count = files.size();
            // For three files there must be three cells, and for example two with pictures and one
            // unreadable. Cells still loading are in neither list and keep the wait going.
            return cells.dialog->grid()->items().size() == count &&
                   cells.shown.size() + cells.unreadable.size() == count;
        },
        patience);
    cells.shown.sort();
    cells.unreadable.sort();
    return cells;
}

QStringList photoNamesShown()
{
    QStringList names;
    // The predicate collects names and returns false, so the search does not stop at a first match
    // but visits each grid on screen once.
    onScreen<PhotoGridView>(
        [&](PhotoGridView *grid) {
            for (const PhotoCard &card : grid->cards())
                names << card.name;
            return false;
        },
        0);
    names.sort();
    return names;
}

bool showsPhotos(const QStringList &names)
{
    return spinUntil(
        [&] {
            QStringList shown = photoNamesShown();
            // Without a photo grid the names are looked for as ordinary texts on the page.
            if (!onScreenNow<PhotoGridView>()) {
                for (const QString &name : names) {
                    if (User::find(name, nullptr, 0))
                        shown << name;
                }
            }
            // Further photos on the page do no harm: the names given need only be among those
            // shown.
            return std::all_of(names.begin(), names.end(), [&](const QString &n) { return shown.contains(n); });
        },
        kPatience);
}

bool showsFile(const QString &file, int timeoutMs)
{
    return spinUntil(
        [&] {
            // A picture's source names the file and the width it is decoded at.
            return onScreen<PictureBox>(
                       [&](PictureBox *box) { return box->source().contains(file) && box->hasImage(); }, 0) ||
                   onScreen<WatermarkPreview>([&](WatermarkPreview *p) { return p->markSource() == file; }, 0);
        },
        timeoutMs);
}

bool uploadsDone(AppFixture &f, int count)
{
    auto *queue = ControllerRegistry::instance().find<UploadController>();
    // The files must be in the queue before the clock moves, or the start delay would begin after
    // the step that is meant to cover it.
    if (!queue || !spinUntil([&] { return queue->getCount() >= count; }, kPatience))
        return false;
    f.clock.advance(UploadController::kStartDelay);
    // An empty queue alone is not success; the count of errors must be zero too. The last wait
    // covers requests the finished uploads set off.
    return spinUntil([&] { return queue->getCount() == 0; }, kPatience) && queue->getErrorCount() == 0 &&
           waitForQuiet();
}

QList<QPair<QString, QString>> taskCentreRows()
{
    QList<QPair<QString, QString>> rows;
    // Visits the rows with a predicate that returns false, in a single look. Sorting makes the
    // result independent of the order on screen.
    onScreen<UploadRow>(
        [&](UploadRow *row) {
            const auto *name = row->findChild<QLabel *>(QStringLiteral("uploadRowName"));
            rows.append({name ? name->text() : QString(), row->statusText()});
            return false;
        },
        0);
    std::sort(rows.begin(), rows.end());
    return rows;
}

namespace {

// The pixels of `screen` within `area` that `isBadge` takes for a badge's,
// and the count whose badge, drawn there by `paint`, matches the middle of
// them (the rest is the edge, blended with what lies beneath). Telling the
// count draws every badge from 1 to 999: the count of pixels read before is
// taken from `known`, or a wait that looks at the badge again and again would
// keep the loop (which the program needs to get there) busy drawing badges.
std::pair<QRect, int> readBadge(const QImage &screen, const QRect &area, const std::function<bool(QColor)> &isBadge,
                                const std::function<void(QPainter &, const QRectF &, int)> &paint,
                                QHash<QByteArray, int> &known)
{
    QRect badge;
    // The area is clipped to the picture, as it may reach beyond the window's edge.
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), screen.height() - 1); ++y) {
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), screen.width() - 1); ++x) {
            if (isBadge(screen.pixelColor(x, y)))
                badge |= QRect(x, y, 1, 1);
        }
    }
    // No matching pixel means no badge, reported as count 0. A badge that is there but cannot be
    // read gives -1.
    if (badge.isEmpty())
        return {badge, 0};
    // Four pixels are cut from each side: a badge of 30x16 is compared over 22x8.
    const QRect middle = QRect(QPoint(0, 0), badge.size()).adjusted(4, 4, -4, -4);
    const QImage painted = screen.copy(badge);
    // The size is part of the key because the bytes alone do not tell shapes apart: 2x8 and 4x4
    // pixels have equally many.
    const QByteArray pixels = QByteArray::number(badge.width()) + 'x' + QByteArray::number(badge.height()) + ':' +
                              QByteArray(reinterpret_cast<const char *>(painted.constBits()), painted.sizeInBytes());
    if (const auto it = known.constFind(pixels); it != known.cend())
        return {badge, *it};
    double best = 1;
    int count = -1;
    for (int n = 1; n <= 999; ++n) {
        QImage drawn(badge.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        QPainter p(&drawn);
        paint(p, QRectF(drawn.rect()), n);
        p.end();
        const double differs = changedShare(drawn.copy(middle), painted.copy(middle).convertToFormat(drawn.format()));
        // The closest number wins, but only with less than 2% of the pixels off. If 7 differs by
        // 0.30 and 8 by 0.01, the count goes from -1 to 8, and a later 0.05 changes nothing.
        if (differs < best) {
            best = differs;
            count = differs < 0.02 ? n : -1;
        }
    }
    // Failures are stored as well, so an unreadable badge is not drawn 999 times again on the next
    // look.
    known.insert(pixels, count);
    return {badge, count};
}

} // namespace

TaskCentreBadge taskCentreBadge(QWidget *window)
{
    // Kept for the life of the process. Each kind of badge has a store of its own, since the two
    // are drawn by different functions.
    static QHash<QByteArray, int> readCounts;
    static QHash<QByteArray, int> readFailedCounts;
    TaskCentreBadge shown;
    auto *overlay = window ? window->findChild<UploadOverlay *>() : nullptr;
    if (!overlay || !window->windowHandle())
        return shown;
    // tabRect() is in the overlay's coordinates; adding the overlay's position places it in the
    // window, as the grabbed picture is.
    shown.tab = UploadOverlay::tabRect().translated(overlay->pos());
    // What the screen holds now: the window's painted pixels.
    QCoreApplication::sendPostedEvents();
    const QImage screen = window->windowHandle()->screen()->grabWindow(window->winId()).toImage();
    // The tab's area, and above it: a badge drawn out of its place shows too.
    const QRect area = overlay->geometry().adjusted(0, -UploadOverlay::kBadgeHeight, 0, 0);
    // Green must be at least 100 and more than twice red and twice blue, plus 20. The colour (40,
    // 180, 70) passes, since 180 is above both 100 and 160; white and grey fail.
    std::tie(shown.badge, shown.count) = readBadge(
        screen, area,
        [](QColor c) { return c.green() >= 100 && c.green() > 2 * c.red() + 20 && c.green() > 2 * c.blue() + 20; },
        &UploadOverlay::paintBadge, readCounts);
    // The same rule with red in the lead, so a pixel cannot belong to both badges.
    std::tie(shown.failedBadge, shown.failed) = readBadge(
        screen, area,
        [](QColor c) { return c.red() >= 100 && c.red() > 2 * c.green() + 20 && c.red() > 2 * c.blue() + 20; },
        &UploadOverlay::paintFailedBadge, readFailedCounts);
    return shown;
}

QAbstractItemView *listShowing(const QStringList &rows, bool anyOrder, int timeoutMs)
{
    // The lists must be equal in full, repeats included. In any order means that both sides are
    // sorted before they are compared.
    QStringList want = rows;
    if (anyOrder)
        want.sort();
    return onScreen<QAbstractItemView>(
        [&](QAbstractItemView *view) {
            QStringList shown = rowsOf(view);
            if (anyOrder)
                shown.sort();
            return shown == want;
        },
        timeoutMs);
}

bool clickRow(QAbstractItemView *view, const QString &text)
{
    const int row = int(rowsOf(view).indexOf(text));
    if (row < 0)
        return false;
    const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
    // Scrolled first, because the rectangle read next is relative to the viewport. For several
    // rows with the same text, the first one is used.
    view->scrollTo(index);
    const QRect r = view->visualRect(index);
    // The upper part of a tile: the picture, not the caption under it.
    const QPoint at(r.center().x(), r.top() + r.height() / 3);
    // A point outside the viewport is reported as a failure, since a click there would miss the
    // row.
    if (!User::isOnScreen(view) || !view->viewport()->rect().contains(at))
        return false;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    return true;
}

// --- Saves ------------------------------------------------------------------

QString saveThrough(const QString &button, const QString &folder)
{
    // The button must open a file dialog. The path returned is the folder plus the name the dialog
    // suggested, or empty if any step failed.
    if (!User::click(button, nullptr, kPatience))
        return {};
    return UserFileDialog::saveInto(folder);
}

// What complete means depends on the class of the card: its code, and for some also the cover or
// the remaining parts. A cover is waited for only if the card has an address for one. A widget of
// another class counts as complete, and a null card gives false.
bool waitUntilComplete(QWidget *card)
{
    return card && spinUntil(
                       [card] {
                           if (auto *c = qobject_cast<ShareCodeCard *>(card))
                               return c->hasCode();
                           if (auto *c = qobject_cast<ItemCodeCard *>(card))
                               return c->hasCode() && (c->coverAddress().isEmpty() || c->hasCoverImage());
                           if (auto *c = qobject_cast<CodeCard *>(card))
                               return c->hasCode();
                           if (auto *c = qobject_cast<BusinessCard *>(card))
                               return c->hasMiniCode() && c->isComplete();
                           return true;
                       },
                       kPatience);
}

// Compares a saved picture with the card on screen, first by size and then by the average
// difference in colour. `why` is written on failure only and must not be null.
bool showsCard(const QString &png, QWidget *card, qreal ratio, QString *why)
{
    const QImage saved(png, "PNG");
    if (saved.isNull()) {
        *why = QStringLiteral("no PNG picture in %1").arg(png);
        return false;
    }
    // A card of 300x400 saved at ratio 2 must be 600x800.
    const QSize want = (QSizeF(card->size()) * ratio).toSize();
    if (saved.size() != want) {
        *why = QStringLiteral("%1x%2, the card at that ratio is %3x%4")
                   .arg(saved.width())
                   .arg(saved.height())
                   .arg(want.width())
                   .arg(want.height());
        return false;
    }
    // Both pictures are brought to the card's logical size, because on a screen with a higher
    // pixel ratio the grab is larger than the card.
    const QImage shown = flattened(card->grab().toImage().scaled(card->size()));
    const QImage down = flattened(saved.scaled(card->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Text and edges come out a little differently drawn small and large; a
    // different picture (another card, a blank one) differs everywhere.
    qint64 diff = 0;
    qint64 spread = 0;
    const QRgb first = shown.pixel(0, 0);
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = down.pixel(x, y);
            diff += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            // Measures how far the card itself departs from the grey of its first pixel. An empty
            // card gives 0.
            spread += std::abs(qGray(a) - qGray(first));
        }
    }
    const qint64 pixels = qint64(shown.width()) * shown.height();
    // `diff` adds up three channels per pixel, hence the 3. If each channel were off by 10 the
    // mean would be 10 and pass; at 15 it would fail.
    const double meanDiff = double(diff) / (3.0 * pixels);
    const double meanSpread = double(spread) / pixels;
    // The lower limit on the spread matters because two blank pictures would agree perfectly and
    // prove nothing.
    if (meanDiff > 12 || meanSpread < 4) {
        *why = QStringLiteral("mean difference from the card %1, mean spread %2").arg(meanDiff).arg(meanSpread);
        return false;
    }
    return true;
}

QStringList namesIn(const QString &path)
{
    const QByteArray bytes = read(path);
    // A null array stands for a file that could not be opened and gives an empty list. A line
    // break at the end leaves an empty last entry: "a\nb\n" yields three.
    return bytes.isNull() ? QStringList() : QString::fromUtf8(bytes).split(QLatin1Char('\n'));
}

bool waitForWorkbook(const QString &path, int timeoutMs)
{
    // A file can exist before it is written to the end, so the wait goes on until it can be read
    // as a workbook.
    return spinUntil([&] { return QFileInfo::exists(path) && readXlsx(path).has_value(); }, timeoutMs);
}

// --- Files on disk ----------------------------------------------------------

QString writePhoto(const QString &path, QSize size, int seed)
{
    const QImage image = ImageFixtures::photoLike(size, seed);
    // The suffix decides the format, in either case of letters; names not ending in .png get a
    // JPEG.
    const bool png = path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive);
    ImageFixtures::writeFile(path, png ? ImageFixtures::png(image) : ImageFixtures::jpeg(image, 85));
    return path;
}

QByteArray ratedJpeg(QSize size, int seed, int stars)
{
    const QByteArray plain = ImageFixtures::jpeg(ImageFixtures::photoLike(size, seed), 90);
    // A negative number leaves the packet out, so the picture has no rating at all; 0 is still
    // written as a rating of 0.
    if (stars < 0)
        return plain;
    const QString packet = QStringLiteral("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
                                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
                                          "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                                          "<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
                                          "xmp:Rating=\"%1\"/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>")
                               .arg(stars);
    return ImageFixtures::withXmpPacket(plain, packet);
}

bool writeRaw(const QString &path, int seed)
{
    // The length is given because the text contains a zero byte, at which a plain C string would
    // end after three characters.
    QByteArray bytes("II*\0RAW stand-in ", 17);
    // The seed makes the files differ: seed 12 adds "12" 64 times, 128 bytes in all.
    bytes += QByteArray::number(seed).repeated(64);
    return ImageFixtures::writeFile(path, bytes);
}

// Puts a folder with an xdg-open that fails with code 3 at the front of PATH, so the program's
// attempt to open something fails the same way on any machine. The former PATH is kept behind it,
// so other programs are still found.
NothingOpens::NothingOpens()
    : m_path(qgetenv("PATH"))
{
    const QString opener = m_bin.filePath(QStringLiteral("xdg-open"));
    // The folder, the script and its execute permission must all succeed, or PATH is left as it
    // was. The destructor goes by the same flag.
    m_ok = m_bin.isValid() &&
           ImageFixtures::writeFile(opener, "#!/bin/sh\n"
                                            "echo \"xdg-open: no method available for opening '$1'\" >&2\n"
                                            "exit 3\n") &&
           QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (m_ok)
        qputenv("PATH", QFile::encodeName(m_bin.path()) + ':' + m_path);
}

NothingOpens::~NothingOpens()
{
    if (m_ok)
        qputenv("PATH", m_path);
}

QByteArray read(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a null array, which namesIn() tests for.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList fileNames(const QString &folder)
{
    // Hidden and system files are listed too, so temporary files left behind come to light.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QMap<QString, QByteArray> hashes(const QString &folder)
{
    QMap<QString, QByteArray> out;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        // Keys are relative to the folder, so the maps of two copies in different places can be
        // compared directly. A file that cannot be opened keeps its entry, with the hash of no
        // data.
        out.insert(root.relativeFilePath(path), hash.result());
    }
    return out;
}

// The share of pixels, from 0 to 1, in which at least one colour channel differs by more than
// `tolerance`. In a 10x10 picture with five such pixels it is 0.05. Pictures of different size, or
// null ones, count as wholly changed.
double changedShare(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size() || a.isNull())
        return 1;
    // Both are brought to 32 bits per pixel, so the lines below can be read as QRgb values
    // whatever the source format was. Transparency plays no part in the comparison.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 changed = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                ++changed;
        }
    }
    // Widened before multiplying, so the pixel count of a very large picture does not overflow an
    // int.
    return double(changed) / (qint64(x.width()) * x.height());
}

} // namespace Journey

Journey::UploadCells JourneyWalk::chooseForUpload(QStringList chosen, const QList<QPair<QString, QByteArray>> &files,
                                                  int patience)
{
    // The files given as bytes are written to the walk's own folder and follow the paths passed
    // in. If one cannot be written, an empty result is returned before any dialog is opened. The
    // file dialog shows one folder, so the paths passed in should lie in `dir` too.
    for (const auto &[name, bytes] : files) {
        chosen << dir.filePath(name);
        if (!ImageFixtures::writeFile(chosen.last(), bytes))
            return {};
    }
    return Journey::chooseForUpload(window(), chosen, patience);
}
