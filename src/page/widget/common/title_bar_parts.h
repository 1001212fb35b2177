#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>

class NetworkImage;
class QHBoxLayout;
class QPushButton;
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

// Back from a page whose settings may be unsaved: with `unsaved`, asks
// "确定关闭该页面吗？" with `content` ("你修改了作品设置尚未保存") and "去保存"
// first; then takes the page of `bar` off the navigator while it is shown.
QCoro::Task<> leave(QPointer<QWidget> bar, bool unsaved, QString content);

// A choice of a title bar's prompt: `button` at `size`, closing the prompt
// around `body` with `choice`.
QPushButton *choiceButton(QPushButton *button, QWidget *body, int choice, QSize size);

// "温馨提示" before a share with unsaved settings: `text` names them
// ("当前项目设置尚未保存，是否继续分享？"); 1 "继续", 2 "保存并继续", 0 closed.
QCoro::Task<int> askShareUnsaved(QString text);

} // namespace TitleBarParts
