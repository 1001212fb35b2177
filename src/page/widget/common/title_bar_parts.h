#pragma once

#include <QWidget>

#include <functional>

class NetworkImage;
class QHBoxLayout;
class Slider;

// The pieces the pages' title bars share, so that the bars look and behave alike.
namespace TitleBarParts {

struct Start
{
    QHBoxLayout *row;
    NetworkImage *cover;
};

// The bar's row, without margins or spacing, opened by the home button
// ("backButton", running `onBack`) and the round cover.
Start buildStart(QWidget *bar, std::function<void()> onBack);

// Shows the picture at `url` at the cover's size; an empty url keeps what is shown.
void showCover(NetworkImage *cover, const QString &url);

// A clickable "titleGroup" with `toolTip` added to `row`; returns its own row for the title.
QHBoxLayout *addTitleGroup(QHBoxLayout *row, QWidget *bar, const QString &toolTip, std::function<void()> onClick);

// The "columnSlider" (0..100, `width` wide) floating in the bar's centre; `onMoved` gets the user's moves.
Slider *makeColumnSlider(QWidget *bar, int width, std::function<void(int)> onMoved);
// Keeps the slider centred: call from the bar's resizeEvent.
void centreSlider(QWidget *bar, Slider *slider, int width);

} // namespace TitleBarParts
