#include "ui_user.h"

#include "controller/controller.h"
#include "page/widget/custom/menu_list.h"
#include "test_env.h"
#include "ui_type_text.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTextDocument>
#include <QWidget>

namespace User {

namespace {

QString plain(QString text)
{
    if (Qt::mightBeRichText(text)) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    return text.remove(QLatin1Char('&')).trimmed();
}

QList<QWidget *> windows(QWidget *root)
{
    if (root)
        return {root};
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            out << w;
    }
    return out;
}

// The widget the window gives a press at `at` of `w` to: one that lets the
// mouse through (a caption laid over its button) leaves it to its parent.
QWidget *receiver(QWidget *w, QPoint &at)
{
    while (w->testAttribute(Qt::WA_TransparentForMouseEvents) && w->parentWidget()) {
        at = w->mapToParent(at);
        w = w->parentWidget();
    }
    return w;
}

} // namespace

QString textOf(const QWidget *w)
{
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty())
        return plain(b->text());
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        return plain(l->text());
    if (!w->accessibleName().isEmpty())
        return w->accessibleName();
    if (QAccessibleInterface *a = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(w)))
        return plain(a->text(QAccessible::Name));
    return {};
}

bool isOnScreen(const QWidget *w)
{
    if (!w || !w->isVisible() || !w->window()->isVisible())
        return false;
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (!Controller::isShown(p))
            return false;
    }
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return inWindow.intersects(w->window()->rect());
}

QWidget *find(const QString &text, QWidget *root, int timeoutMs)
{
    QWidget *found = nullptr;
    spinUntil(
        [&] {
            for (QWidget *top : windows(root)) {
                if (textOf(top) == text && isOnScreen(top))
                    found = top;
                for (QWidget *w : top->findChildren<QWidget *>()) {
                    if (isOnScreen(w) && textOf(w) == text)
                        found = w;
                }
            }
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

bool click(QWidget *w, QPoint at, Qt::KeyboardModifiers modifiers)
{
    // A user clicks what has been drawn: what the last step queued (a
    // dialog's first state, read a moment after it opens) has landed by then.
    const QPointer<QWidget> target(w);
    QCoreApplication::processEvents();
    if (!target || !isOnScreen(w) || !w->isEnabled())
        return false;
    at = at.isNull() ? w->rect().center() : at;
    w = receiver(w, at);
    QTest::mouseClick(w, Qt::LeftButton, modifiers, at);
    return true;
}

bool click(const QString &text, QWidget *root, int timeoutMs)
{
    return click(find(text, root, timeoutMs));
}

bool doubleClick(QWidget *w, QPoint at)
{
    if (!isOnScreen(w) || !w->isEnabled())
        return false;
    at = at.isNull() ? w->rect().center() : at;
    w = receiver(w, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    return true;
}

void typeInto(QWidget *w, const QString &text)
{
    // The user clicks into the field: its window becomes the active one and
    // the field takes the focus (what a field does as it is typed into may
    // depend on it).
    w->activateWindow();
    if (QApplication::activeWindow() != w->window())
        QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Backspace);
    typeText(w, text);
}

bool chooseMenuEntry(const QString &text, int timeoutMs)
{
    // The kit's menus (rows of a MenuList) and Qt's own (a line edit's).
    QWidget *target = nullptr;
    QPoint at;
    spinUntil(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (MenuList *list : top->findChildren<MenuList *>()) {
                    const int row = list->rowOf(text);
                    if (isOnScreen(list) && row >= 0 && list->isChoosable(row)) {
                        target = list->row(row);
                        at = target->rect().center();
                    }
                }
                auto *menu = qobject_cast<QMenu *>(top);
                if (!menu)
                    continue;
                for (QAction *a : menu->actions()) {
                    if (a->isVisible() && a->isEnabled() && plain(a->text()) == text) {
                        target = menu;
                        at = menu->actionGeometry(a).center();
                    }
                }
            }
            return target != nullptr;
        },
        timeoutMs);
    if (!target)
        return false;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    return true;
}

} // namespace User
