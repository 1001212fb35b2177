/*
 * Answers file dialogs for tests in two ways: a queue of prepared answers put in place of the
 * program's own dialog call, or a real QFileDialog worked through its widgets. The second way
 * finds the visible dialog, brings it to the folder, clicks or types the names, presses the
 * accepting button and waits for the dialog to go. It looks widgets up by the object names Qt
 * gives them, so it needs Qt's own dialog and not a native one. A third helper delivers dropped
 * files as drag and drop events.
 */
#include "ui_file_dialogs.h"

#include "test_env.h"
#include "ui_type_text.h"
#include "ui_user.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <QWidget>

#include <algorithm>

ScriptedFileDialogs::ScriptedFileDialogs()
{
    FileDialogs::setForTests([this](const FileDialogs::Request &request) {
        // Recorded before an answer is looked for, so a question that finds the queue empty still
        // appears in requests(). Answers are used up first in, first out.
        m_requests << request;
        return m_answers.isEmpty() ? QStringList() : m_answers.takeFirst();
    });
}

ScriptedFileDialogs::~ScriptedFileDialogs()
{
    // The installed callback holds `this`, so it must not outlive the object.
    FileDialogs::setForTests({});
}

bool dropPaths(QWidget *target, const QStringList &paths)
{
    // The events only point to this data. It may live on the stack because sendEvent returns after
    // the target has handled the event.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &p : paths)
        urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    // The window system sends a drop only to a target that accepted the drag when it entered, so a
    // refusal ends here and no drop is sent.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

namespace UserFileDialog {

namespace {

constexpr int kListingMs = 30000;

// Finds the button by its role, so the caption, which differs between opening, saving and choosing
// a folder, plays no part. Null when the dialog has no button box or no button of that role.
QPushButton *button(QFileDialog *dialog, QDialogButtonBox::ButtonRole role)
{
    auto *box = dialog->findChild<QDialogButtonBox *>();
    if (!box)
        return nullptr;
    for (QAbstractButton *b : box->buttons()) {
        if (box->buttonRole(b) == role)
            return qobject_cast<QPushButton *>(b);
    }
    return nullptr;
}

QLineEdit *nameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// The completer's list over the name box goes, as when the user clicks elsewhere.
void closePopups()
{
    // Popups can be stacked, and closing one makes the next the active one, hence the loop.
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

bool accept(QFileDialog *dialog)
{
    closePopups();
    QPushButton *ok = button(dialog, QDialogButtonBox::AcceptRole);
    // The button may be enabled only after the dialog has taken in the typed name, so the click
    // waits for that, up to two seconds.
    return ok && spinUntil([ok] { return ok->isEnabled(); }, 2000) && User::click(ok);
}

bool closes(QFileDialog *dialog)
{
    // The dialog may be deleted as it closes. The guarded pointer then turns null, which counts as
    // closed.
    QPointer<QFileDialog> d(dialog);
    return spinUntil([d] { return !d || !d->isVisible(); });
}

// Types the folder into the name box and enters it, as the dialog lets a user
// go anywhere by its path; nothing when the dialog shows it already (it opens
// where the last choice was).
bool goTo(QFileDialog *dialog, const QString &folder)
{
    QLineEdit *edit = nameBox(dialog);
    if (!edit)
        return false;
    // Both sides are compared in canonical form, so a symbolic link or ".." on the way does not
    // make one folder look like two. The folder must exist, since canonicalPath() is empty for one
    // that does not.
    const QString want = QDir(folder).canonicalPath();
    if (dialog->directory().canonicalPath() == want)
        return true;
    User::typeInto(edit, QDir::toNativeSeparators(folder));
    // In a dialog for files, accepting a folder's path enters it and leaves the dialog open. In a
    // folder dialog it would be the final answer, so chooseFolder() does not come through here.
    if (!accept(dialog))
        return false;
    return spinUntil([&] { return dialog->directory().canonicalPath() == want; });
}

// The list (or detail view) the dialog shows its folder in.
QAbstractItemView *shownList(QFileDialog *dialog)
{
    for (auto *view : dialog->findChildren<QAbstractItemView *>()) {
        const QString name = view->objectName();
        // The dialog holds both views, and further item views such as the sidebar. The name rules
        // out the others, the visibility picks the mode in use.
        if ((name == QStringLiteral("listView") || name == QStringLiteral("treeView")) && view->isVisible())
            return view;
    }
    return nullptr;
}

// Clicks the entry `name` of the folder shown, once the dialog lists it.
bool clickEntry(QFileDialog *dialog, const QString &name, Qt::KeyboardModifiers modifiers)
{
    QAbstractItemView *view = shownList(dialog);
    if (!view)
        return false;
    QModelIndex entry;
    // The dialog lists a folder on a thread of its own; the first listing of
    // a process also reads the type database, seconds on a busy machine.
    spinUntil(
        [&] {
            // Root and rows are read afresh on each look, because the model changes while the
            // listing comes in. The index found belongs to the look that ends the wait.
            const QModelIndex root = view->rootIndex();
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                const QModelIndex i = view->model()->index(row, 0, root);
                if (i.data().toString() == name)
                    entry = i;
            }
            return entry.isValid();
        },
        kListingMs);
    if (!entry.isValid())
        return false;
    // visualRect() is relative to the viewport, so the row has to be scrolled into it before its
    // centre is a point that can be clicked.
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(entry).center());
    return true;
}

} // namespace

QFileDialog *shown(int timeoutMs)
{
    QFileDialog *found = nullptr;
    spinUntil(
        [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                // With several file dialogs visible, the last in Qt's list is taken.
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible())
                    found = d;
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool chooseFiles(const QStringList &paths)
{
    QFileDialog *dialog = shown();
    // Only the first path's folder is entered. The other paths are looked up there by file name
    // alone.
    if (!dialog || paths.isEmpty() || !goTo(dialog, QFileInfo(paths.first()).absolutePath()))
        return false;
    for (const QString &p : paths) {
        // A plain click starts a new selection and Ctrl adds to it: for a, b, c the clicks are
        // plain, Ctrl, Ctrl. The paths must be distinct, as the first one is recognised by
        // comparing.
        const Qt::KeyboardModifiers mods = p == paths.first() ? Qt::NoModifier : Qt::ControlModifier;
        if (!clickEntry(dialog, QFileInfo(p).fileName(), mods))
            return false;
    }
    return accept(dialog) && closes(dialog);
}

bool chooseFile(const QString &path)
{
    return chooseFiles({path});
}

bool chooseFolder(const QString &folder)
{
    // In a folder dialog an entered path is the answer.
    QFileDialog *dialog = shown();
    QLineEdit *edit = dialog ? nameBox(dialog) : nullptr;
    if (!edit)
        return false;
    User::typeInto(edit, QDir::toNativeSeparators(folder));
    return accept(dialog) && closes(dialog);
}

bool saveAs(const QString &path)
{
    QFileDialog *dialog = shown();
    if (!dialog || !goTo(dialog, QFileInfo(path).absolutePath()))
        return false;
    // The name goes in after the folder, since goTo() uses the same box for the folder's path.
    User::typeInto(nameBox(dialog), QFileInfo(path).fileName());
    return accept(dialog) && closes(dialog);
}

QString saveInto(const QString &folder)
{
    QFileDialog *dialog = shown();
    QLineEdit *edit = dialog ? nameBox(dialog) : nullptr;
    if (!edit)
        return {};
    // Read before saveAs(), which types over the suggestion. With "code.png" suggested and "/out"
    // as the folder, the result is "/out/code.png".
    const QString suggested = edit->text();
    const QString path = QDir(folder).filePath(suggested);
    return !suggested.isEmpty() && saveAs(path) ? path : QString();
}

bool typeNames(const QString &folder, const QStringList &names)
{
    QFileDialog *dialog = shown();
    if (!dialog || names.isEmpty() || !goTo(dialog, folder))
        return false;
    QString typed = names.constFirst();
    // Two names a.jpg and b.jpg are typed as "a.jpg" "b.jpg", quotes included; a single name goes
    // in bare.
    if (names.size() > 1)
        typed = QLatin1Char('"') + names.join(QStringLiteral("\" \"")) + QLatin1Char('"');
    QLineEdit *edit = nameBox(dialog);
    User::typeInto(edit, typed);
    // With the completer's list still open, Enter could go to the list and not to the box.
    closePopups();
    // Enter, as a user ends a typed name: the dialog takes it even while its
    // 打开 stays greyed for a name its filter does not show.
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

bool chooseByName(const QStringList &paths)
{
    QStringList names;
    for (const QString &p : paths)
        names << QFileInfo(p).fileName();
    // Taken before the names are typed, because shown() finds visible dialogs and this one should
    // be gone afterwards. typeNames() reports only that Enter was pressed; that the names were
    // taken shows in the dialog closing.
    QFileDialog *dialog = shown();
    return !paths.isEmpty() && typeNames(QFileInfo(paths.constFirst()).absolutePath(), names) && closes(dialog);
}

QList<QStringList> detailRows(const QString &folder)
{
    QFileDialog *dialog = shown();
    auto *detail = dialog ? dialog->findChild<QAbstractButton *>(QStringLiteral("detailModeButton")) : nullptr;
    if (!detail || !goTo(dialog, folder) || !User::click(detail))
        return {};
    QList<QStringList> rows;
    // Sizes and types come from the dialog's own thread after the names.
    spinUntil(
        [&] {
            // Each look starts over, so rows of a half-filled listing are not kept beside later
            // ones. When the wait runs out, the rows of the last look are returned.
            rows.clear();
            QAbstractItemView *view = shownList(dialog);
            if (!view || view->objectName() != QStringLiteral("treeView"))
                return false;
            const QModelIndex root = view->rootIndex();
            bool complete = view->model()->rowCount(root) > 0;
            for (int row = 0; row < view->model()->rowCount(root); ++row) {
                QStringList cells;
                for (int column = 0; column < 4; ++column)
                    cells << view->model()->index(row, column, root).data().toString();
                // Type and date must be filled in each row. The size is left out of the condition,
                // as a folder has none to show. An empty folder does not count as complete and
                // uses up the whole wait.
                complete = complete && !cells.at(2).isEmpty() && !cells.at(3).isEmpty();
                rows << cells;
            }
            return complete;
        },
        kListingMs);
    // Sorted here, so the result does not depend on the order the view happens to use.
    std::sort(rows.begin(), rows.end(),
              [](const QStringList &a, const QStringList &b) { return a.value(0) < b.value(0); });
    return rows;
}

bool cancel()
{
    QFileDialog *dialog = shown();
    return dialog && User::click(button(dialog, QDialogButtonBox::RejectRole)) && closes(dialog);
}

} // namespace UserFileDialog
