/*
 * Drives the running window with pointer and keys and reads back what it shows. The finders look
 * again and again through spinUntil, and give null when the time runs out; clickOn turns a found
 * widget into a click at a point of its window. The longer steps, such as signing in or opening a
 * project, chain these and stop at the first one that fails, leaving the window as it then is. The
 * readers further down look once without waiting for the screen, so a journey settles the window
 * before it calls them.
 */
#include "ui_journey_project.h"

#include "controller/home_controller.h"
#include "dev_server_process.h"
#include "page/widget/custom/pane_entry.h"
#include "page/widget/navigation/dialog_host.h"
#include "page/widget/photo/photo_grid_view.h"
#include "page/widget/upload/upload_list_pane.h"
#include "service/base_service.h"
#include "test_env.h"
#include "ui_app_fixture.h"
#include "ui_user.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace Journey {

bool clickOn(QWidget *w, QPoint at)
{
    if (!User::isOnScreen(w))
        return false;
    QWidget *window = w->window();
    // A point of (0, 0) is null to Qt and counts as not given, so it means the middle; (1, 0) is
    // taken as it stands.
    const QPoint inWindow = w->mapTo(window, at.isNull() ? w->rect().center() : at);
    QWidget *target = window->childAt(inWindow);
    if (!target)
        target = window;
    // A disabled target would swallow the click without effect, so the caller is told instead.
    // isEnabled() is false under a disabled parent too.
    if (!target->isEnabled())
        return false;
    // The point is moved into the target's own coordinates: with the target at (100, 40), the
    // window's (130, 55) becomes (30, 15).
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window, inWindow));
    return true;
}

bool clickText(const QString &text, QWidget *root, int timeoutMs)
{
    return clickOn(User::find(text, root, timeoutMs));
}

QWidget *paneEntry(const QString &text, int timeoutMs)
{
    PaneEntry *found = nullptr;
    spinUntil(
        [&] {
            // The loops run on after a match, so when several entries fit, the last one visited is
            // returned.
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (PaneEntry *e : top->findChildren<PaneEntry *>()) {
                    if (User::isOnScreen(e) && User::textOf(e) == text)
                        found = e;
                }
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool clickPaneEntry(const QString &text)
{
    return clickOn(paneEntry(text));
}

QLineEdit *field(const QString &placeholder, int timeoutMs)
{
    QLineEdit *found = nullptr;
    spinUntil(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                for (QLineEdit *e : top->findChildren<QLineEdit *>()) {
                    // The placeholder property stays the same once text is typed, so a filled
                    // field is found as well.
                    if (e->placeholderText() == placeholder && User::isOnScreen(e))
                        found = e;
                }
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool typeInto(const QString &placeholder, const QString &text)
{
    QLineEdit *edit = field(placeholder);
    if (!edit || !clickOn(edit))
        return false;
    User::typeInto(edit, text);
    // Reading the text back catches a field that cut or refused input: with a maximum length of
    // 11, twelve typed digits give false.
    return edit->text() == text;
}

// The target is `w`, else the focused widget, else the active window. With none of them the key is
// dropped and the caller hears nothing.
void press(Qt::Key key, QWidget *w)
{
    QWidget *target = w ? w : QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    if (target)
        QTest::keyClick(target, key);
}

bool shows(const QString &text, QWidget *root, int timeoutMs)
{
    return User::find(text, root, timeoutMs) != nullptr;
}

bool goneFromScreen(const QString &text, QWidget *root, int timeoutMs)
{
    // The inner find gets a timeout of 0, which leaves the waiting to spinUntil alone.
    return spinUntil([&] { return User::find(text, root, 0) == nullptr; }, timeoutMs);
}

void settle()
{
    waitForQuiet();
    AppFixture::settle();
}

// Among siblings Qt paints later children over earlier ones, so the last host on screen is taken
// as the top one.
QWidget *dialogOver(QWidget *window)
{
    DialogHost *top = nullptr;
    for (DialogHost *host : window->findChildren<DialogHost *>()) {
        if (User::isOnScreen(host))
            top = host;
    }
    return top;
}

bool closeDialogs(QWidget *window)
{
    settle();
    // Each pass closes one dialog and looks anew, so one that comes up meanwhile is closed too.
    // With two open, the third pass finds none and returns true.
    for (;;) {
        // Closing may delete the dialog while spinUntil runs events; the QPointer then turns null
        // instead of dangling.
        QPointer<QWidget> top = dialogOver(window);
        if (!top)
            return true;
        QTest::keyClick(top, Qt::Key_Escape);
        if (!spinUntil([&] { return !User::isOnScreen(top); }))
            return false;
    }
}

bool settleAtHome(AppFixture &f)
{
    settle();
    // One jump by the longer delay covers both. It comes after settle(), since a delay that begins
    // after the jump would not be covered by it.
    f.clock.advance(std::max(HomeController::kOverlayDelay, HomeController::kFestivityDialogDelay));
    return shows(QStringLiteral("任务中心")) && closeDialogs(f.window.get());
}

bool signInByCode(DevServerProcess &dev, const QString &mobile)
{
    if (!typeInto(QStringLiteral("输入手机号"), mobile) || !clickText(QStringLiteral("获取验证码")))
        return false;
    const std::optional<QString> code = dev.codeFor(mobile);
    if (!code || !typeInto(QStringLiteral("输入短信中的验证码"), *code))
        return false;
    auto *agree = qobject_cast<QAbstractButton *>(User::find(QStringLiteral("已阅读并同意青柚册《用户协议》")));
    // The box is clicked only when not ticked, as a click on a ticked one would take the consent
    // back.
    if (!agree || (!agree->isChecked() && !clickOn(agree)))
        return false;
    if (!clickText(QStringLiteral("登录")) || !paneEntry(QStringLiteral("在线选片"), 10000))
        return false;
    settle();
    return true;
}

bool openProject(const QString &title)
{
    if (!clickPaneEntry(QStringLiteral("在线选片")) || !typeInto(QStringLiteral("输入项目名称搜索"), title))
        return false;
    press(Qt::Key_Return);
    return clickText(title, nullptr, 10000) && paneEntry(QStringLiteral("全部底片"), 10000);
}

std::optional<SubmittedProject> submittedProject()
{
    const QJsonObject list =
        await(BaseService::getData(QStringLiteral("/project/list/search"), {{QStringLiteral("keyword"), QString()},
                                                                            {QStringLiteral("offset"), 0},
                                                                            {QStringLiteral("limit"), 20},
                                                                            {QStringLiteral("status"), 3}}));
    // One request goes out per project until one has picks. An answer without a "data" array reads
    // as an empty list and ends in nullopt, just like having no such project.
    for (const QJsonValue &p : list.value(QStringLiteral("data")).toArray()) {
        const QJsonObject project = p.toObject();
        const QJsonObject picks = await(BaseService::getData(
            QStringLiteral("/photo/draft/list/select"), {{QStringLiteral("pid"), project.value(QStringLiteral("id"))},
                                                         {QStringLiteral("offset"), 0},
                                                         {QStringLiteral("limit"), 1000}}));
        SubmittedProject out{project.value(QStringLiteral("title")).toString(), {}};
        for (const QJsonValue &d : picks.value(QStringLiteral("data")).toArray())
            out.picked << d.toObject().value(QStringLiteral("originalName")).toString();
        // Sorted as photoNamesShown() sorts, so the two lists compare directly.
        out.picked.sort();
        if (!out.picked.isEmpty())
            return out;
    }
    return std::nullopt;
}

QStringList photoNamesShown(QWidget *window)
{
    QStringList names;
    for (PhotoGridView *grid : window->findChildren<PhotoGridView *>()) {
        if (User::isOnScreen(grid)) {
            for (const PhotoCard &card : grid->cards())
                names << card.name;
        }
    }
    names.sort();
    return names;
}

QList<QPair<QString, QString>> taskCentreRows()
{
    QList<QPair<QString, QString>> rows;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        for (UploadRow *row : top->findChildren<UploadRow *>()) {
            if (!User::isOnScreen(row))
                continue;
            const auto *name = row->findChild<QLabel *>(QStringLiteral("uploadRowName"));
            // A row without its name label is kept with an empty name, so the number of rows still
            // holds.
            rows.append({name ? name->text() : QString(), row->statusText()});
        }
    }
    // Pairs order by name first and by status among equal names; equal rows all stay.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList fileNames(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // QDir's default order ignores case; this one does not, so "B.jpg" comes before "a.jpg".
    names.sort();
    return names;
}

QHash<QString, QByteArray> hashes(const QString &folder)
{
    QHash<QString, QByteArray> out;
    const QDir root(folder);
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // A file that does not open still gets its entry, with the hash of no bytes.
        if (file.open(QIODevice::ReadOnly))
            hash.addData(&file);
        // Relative keys let two folders be compared: "/a/x/1.jpg" under "/a" becomes "x/1.jpg".
        out.insert(root.relativeFilePath(path), hash.result());
    }
    return out;
}

} // namespace Journey
