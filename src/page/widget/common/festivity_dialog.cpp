/*
 * Shows a promotion's picture as a dialog that takes its size from the picture alone. The layout
 * holds the dialog to the picture's size, and each resize puts the close button back in the
 * top-right corner. The button and a click on the backdrop both end the route that open started.
 */
#include "page/widget/common/festivity_dialog.h"

#include "iconfont/icon_art.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/festivity_picture.h"
#include "page/widget/custom/icon_button.h"
#include "widget/theme.h"

#include <QVBoxLayout>

namespace {
constexpr int kCloseButtonSide = 28;
constexpr int kCloseInset = 6;
} // namespace

FestivityDialog::FestivityDialog(const Festivity &festivity, QWidget *parent)
    : QWidget(parent)
    , m_picture(new FestivityPicture(FestivityPicture::Fixed::Width, kWidth, this))
{
    setObjectName(QStringLiteral("festivityDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize); // follows the picture once its shape is known
    layout->addWidget(m_picture);
    m_picture->setSource(festivity.dialogCover.value_or(QString()));

    // A child of the dialog but not of the layout, so it lies over the picture and adds nothing to
    // the dialog's size.
    auto *close = new IconButton(iconfont::icon(IconNames::guanbi_windowsbeifen, QStringLiteral("#FFFFFF")),
                                 kCloseIconSize, this);
    close->setObjectName(QStringLiteral("festivityClose"));
    close->setAccessibleName(QStringLiteral("关闭")); // a drawn cross
    close->setFixedSize(kCloseButtonSide, kCloseButtonSide);
    close->setHoverFill(Theme::pressedOverlay);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QAbstractButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    m_close = close;
}

RouteHandle FestivityDialog::open(const Festivity &festivity)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return {};
    DialogOptions options;
    options.barrierDismissible = true;
    return nav->showDialog(new FestivityDialog(festivity), options);
}

void FestivityDialog::resizeEvent(QResizeEvent *)
{
    // At the width of 400, the 28 px button with its inset of 6 lands at x = 366.
    m_close->move(width() - m_close->width() - kCloseInset, kCloseInset);
    m_close->raise();
}
