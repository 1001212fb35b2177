/*
 * Builds the parts of a title bar inside a `bar` the caller owns, and runs the prompts that may
 * come before leaving or sharing. buildStart lays the row that addTitleGroup extends, while the
 * slider stays outside that layout and is placed by centreSlider. A choice travels as a number:
 * choiceButton closes the dialog with it, and askShareUnsaved receives it as the route's result.
 */
#include "page/widget/common/title_bar_parts.h"

#include "controller/controller.h"
#include "iconfont/icon_names.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/click_area.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/navigator.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCoverSize = 25;

} // namespace

namespace TitleBarParts {

Start buildStart(QWidget *bar, std::function<void()> onBack)
{
    // Installs itself as the layout of `bar`, which must not have one yet.
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *back = new IconButton(KitIcon::fromFont(IconNames::zhuye_1), 20, bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAccessibleName(QStringLiteral("主页")); // what its house icon stands for
    back->setFixedWidth(60);
    // Fills the height of the bar, so the clickable area is larger than the 20 pixel icon.
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    back->setTint(Theme::textMuted, Theme::textPrimary);
    back->setHoverFill(QColor(255, 255, 255, 0x1A));
    // A click here leaves the keyboard focus where it was.
    back->setFocusPolicy(Qt::NoFocus);
    // `bar` is the context object, so the connection ends when the bar is destroyed.
    QObject::connect(back, &IconButton::clicked, bar, std::move(onBack));
    row->addWidget(back);
    row->addSpacing(26);

    auto *cover = new NetworkImage(bar);
    cover->setFixedSize(kCoverSize, kCoverSize);
    // Half the side makes a circle; dividing by 2.0 keeps 12.5, where integer division would give
    // 12.
    cover->setRadius(kCoverSize / 2.0);
    cover->setPlaceholder(Theme::surfaceRaised);
    row->addWidget(cover);
    row->addSpacing(10);
    return {row, cover};
}

void showCover(NetworkImage *cover, const QString &url)
{
    if (url.isEmpty())
        return;
    // The requested size is in device pixels: with a ratio of 2 the 25 pixel cover asks for 50.
    const QString scaled = CommonUtil::scaleImage(url, ViewUtil::getPxRatio(cover->parentWidget()) * kCoverSize);
    // Repeated calls with the same picture and ratio do not set the source again.
    if (scaled != cover->source())
        cover->setSource(scaled);
}

QHBoxLayout *addTitleGroup(QHBoxLayout *row, QWidget *bar, const QString &toolTip, std::function<void()> onClick)
{
    auto *group = new ClickArea(bar);
    group->setObjectName(QStringLiteral("titleGroup"));
    group->setToolTip(toolTip);
    group->setCursor(Qt::PointingHandCursor);
    auto *groupRow = new QHBoxLayout(group);
    groupRow->setContentsMargins(0, 0, 0, 0);
    group->onClick = std::move(onClick);
    row->addWidget(group);
    return groupRow;
}

Slider *makeColumnSlider(QWidget *bar, int width, std::function<void(int)> onMoved)
{
    auto *slider = new Slider(bar);
    slider->setObjectName(QStringLiteral("columnSlider"));
    slider->setRange(0, 100);
    slider->setFixedWidth(width);
    QObject::connect(slider, &QSlider::valueChanged, bar, std::move(onMoved));
    return slider;
}

void centreSlider(QWidget *bar, Slider *slider, int width)
{
    const QSize s = slider->sizeHint();
    // No layout manages the slider, so its place is computed here: a bar 1000 wide and a slider
    // 200 wide give x = 400. In a bar narrower than `width`, x turns negative and the slider
    // overhangs both ends equally. raise() then keeps it above the widgets of the row.
    slider->setGeometry((bar->width() - width) / 2, (bar->height() - s.height()) / 2, width, s.height());
    slider->raise();
}

} // namespace TitleBarParts

QCoro::Task<> TitleBarParts::leave(QPointer<QWidget> bar, bool unsaved, QString content)
{
    if (unsaved) {
        ViewUtil::ConfirmOptions options;
        options.content = content;
        options.cancelText = QStringLiteral("去保存");
        // The cancel button carries "去保存", so a false answer keeps the page open for saving.
        const bool leaving = co_await ViewUtil::confirm(bar, QStringLiteral("确定关闭该页面吗？"), options);
        // The bar may have been deleted while the question was open.
        if (!bar || !leaving)
            co_return;
    }
    if (Navigator *nav = Navigator::of(bar); nav && Controller::isShown(bar))
        nav->popRouteOf(bar);
}

QPushButton *TitleBarParts::choiceButton(QPushButton *button, QWidget *body, int choice, QSize size)
{
    button->setFixedSize(size);
    button->setMinimumHeight(size.height());
    button->setFont(Theme::font(13, QFont::Medium));
    QObject::connect(button, &QPushButton::clicked, body, [button, choice] { CommonDialog::closeOf(button, choice); });
    return button;
}

QCoro::Task<int> TitleBarParts::askShareUnsaved(QString text)
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 24);
    column->setSpacing(20);
    QLabel *question = Theme::label(text, {.wrap = true, .align = Qt::AlignCenter}, body);
    question->setFixedWidth(200);
    column->addWidget(question, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    auto *goOn = choiceButton(new PlainButton(QStringLiteral("继续")), body, 1, {80, 26});
    goOn->setObjectName(QStringLiteral("continueButton"));
    auto *saveFirst = choiceButton(new FilledButton(QStringLiteral("保存并继续")), body, 2, {80, 26});
    saveFirst->setObjectName(QStringLiteral("saveContinueButton"));
    row->addStretch();
    row->addWidget(goOn);
    row->addWidget(saveFirst);
    row->addStretch();
    // The buttons were made without a parent; adding their row to the column of `body` makes
    // `body` their parent and owner.
    column->addLayout(row);
    auto *dialog = new CommonDialog({.width = 280, .height = 340, .title = QStringLiteral("温馨提示")}, body);
    dialog->setObjectName(QStringLiteral("unsavedShareDialog"));
    const RouteHandle route = CommonDialog::open(dialog);
    // toInt() gives 0 for a result that holds no number, so 0 is kept for a prompt closed without
    // a choice and the buttons start at 1.
    co_return (co_await route.result()).toInt();
}
