/*
 * Finds tiles of painted photo grids by their text and drives the mouse on them through the grid's
 * viewport. An Item holds only a guarded grid pointer and an index, so its place is worked out
 * anew at each call and follows scrolling. A failed lookup gives an invalid Item, for which the
 * click, picture and drag helpers return false.
 */
#include "ui_photo_grid.h"

#include "page/widget/photo/photo_grid_view.h"
#include "test_env.h"
#include "ui_journey.h"
#include "ui_user.h"

#include <QApplication>
#include <QTest>

namespace GridUser {

QRect Item::rect() const
{
    return grid ? grid->rectOf(index) : QRect();
}

Item find(const QString &text, int timeoutMs)
{
    Item found;
    spinUntil(
        [&] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                if (!top->isVisible())
                    continue;
                for (PhotoGridView *grid : top->findChildren<PhotoGridView *>()) {
                    if (!User::isOnScreen(grid))
                        continue;
                    const QRect shown = grid->viewport()->rect();
                    for (int i = PhotoGridView::kLeadingTile; i < int(grid->cards().size()); ++i) {
                        // A tile outside the viewport does not count, so the wait goes on until
                        // one is at least partly in view. The loops do not stop at a match: of
                        // several tiles with this text, the last one visited is returned.
                        if (grid->nameOf(i) == text && grid->rectOf(i).intersects(shown))
                            found = {grid, i};
                    }
                }
            }
            return found.isValid();
        },
        timeoutMs);
    return found;
}

bool click(const QString &text, int timeoutMs)
{
    const Item item = find(text, timeoutMs);
    return item.isValid() && User::click(item.grid->viewport(), item.rect().center());
}

bool showsPicture(const Item &item)
{
    return item.isValid() && Journey::showsPicture(item.grid->viewport(), item.rect());
}

QStringList namesInOrder(const PhotoGridView *grid)
{
    QStringList names;
    for (int i = 0; i < int(grid->cards().size()); ++i)
        names << grid->nameOf(i);
    return names;
}

bool drag(const Item &from, const Item &to)
{
    // Each rect is in its own viewport's coordinates, so a target in another grid is refused.
    return to.isValid() && to.grid == from.grid && drag(from, to.rect().center());
}

bool drag(const Item &from, QPoint to)
{
    if (!from.isValid())
        return false;
    QWidget *viewport = from.grid->viewport();
    const QPoint start = from.rect().center();
    const QPoint aside = start + QPoint(20, 20);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    QTest::mouseMove(viewport, aside);
    // The last step lands exactly on `to`: from aside (70, 70) to (170, 70), x goes 95, 120, 145,
    // 170.
    for (int step = 1; step <= 4; ++step)
        QTest::mouseMove(viewport, aside + (to - aside) * step / 4);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    return true;
}

} // namespace GridUser
