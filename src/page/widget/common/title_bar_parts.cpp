#include "page/widget/common/title_bar_parts.h"

#include "iconfont/icon_names.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/slider.h"
#include "page/widget/navigation/view_util.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {

constexpr int kCoverSize = 25;

// A clickable row (the title and what stands with it).
class ClickRow final : public QWidget
{
public:
    std::function<void()> onClick;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

} // namespace

namespace TitleBarParts {

Start buildStart(QWidget *bar, std::function<void()> onBack)
{
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *back = new IconButton(KitIcon::fromFont(IconNames::zhuye_1), 20, bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setAccessibleName(QStringLiteral("主页")); // what its house icon stands for
    back->setFixedWidth(60);
    back->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    back->setTint(Theme::textMuted, Theme::textPrimary);
    back->setHoverFill(QColor(255, 255, 255, 0x1A));
    back->setFocusPolicy(Qt::NoFocus);
    QObject::connect(back, &IconButton::clicked, bar, std::move(onBack));
    row->addWidget(back);
    row->addSpacing(26);

    auto *cover = new NetworkImage(bar);
    cover->setFixedSize(kCoverSize, kCoverSize);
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
    const QString scaled = CommonUtil::scaleImage(url, ViewUtil::getPxRatio(cover->parentWidget()) * kCoverSize);
    if (scaled != cover->source())
        cover->setSource(scaled);
}

QHBoxLayout *addTitleGroup(QHBoxLayout *row, QWidget *bar, const QString &toolTip, std::function<void()> onClick)
{
    auto *group = new ClickRow(bar);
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
    slider->setGeometry((bar->width() - width) / 2, (bar->height() - s.height()) / 2, width, s.height());
    slider->raise();
}

} // namespace TitleBarParts
