#pragma once

#include "wait_asleep.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

class PhotoGridView;

// The items of a painted photo grid (no widget per photo), found as a user
// finds them: by what a reader reads for them (a photo's file name, the add
// tile's words) where they are drawn on screen; the pointer does the rest.
namespace GridUser {

struct Item
{
    QPointer<PhotoGridView> grid;
    int index = -1; // a card index, or PhotoGridView::kLeadingTile
    // Where it is drawn now, in the grid's viewport.
    [[nodiscard]] QRect rect() const;
    [[nodiscard]] bool isValid() const { return !grid.isNull(); }
};

// The item on screen, in any painted grid shown, that reads `text`, once
// there is one; invalid when none comes within `timeoutMs`.
Item find(const QString &text, int timeoutMs = kWaitLimitMs);
// Finds it and clicks its middle with the left button.
bool click(const QString &text, int timeoutMs = kWaitLimitMs);
// Whether it shows a picture now, not a flat tile.
bool showsPicture(const Item &item);
// What `grid` shows, card by card, in the order it draws them.
[[nodiscard]] QStringList namesInOrder(const PhotoGridView *grid);
// Presses on `from`, moves a little aside (so that letting go on its own
// place is a drag too), then over to `to` in steps, and lets go there.
bool drag(const Item &from, const Item &to);
// The same, letting go at `to` in the grid's viewport.
bool drag(const Item &from, QPoint to);

} // namespace GridUser
