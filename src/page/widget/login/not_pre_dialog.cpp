/*
 * Builds a fixed-width notice that sign-in is limited to users with a reservation, and paints its
 * own rounded surface. open() shows it through the root navigator, and its button pops the route
 * again through the same navigator.
 */
#include "page/widget/login/not_pre_dialog.h"

#include "page/widget/custom/buttons.h"
#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 24;
constexpr qreal kCorner = 8;
// The thin dark edge that sets the surface off the dimmed page.
constexpr QColor kEdge{0, 0, 0, 0x66};
constexpr int kButtonHeight = 36;
constexpr int kButtonPadding = 24;

} // namespace

NotPreDialog::NotPreDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notPreDialog"));
    // With the width fixed, the wrapping texts decide the height.
    setFixedWidth(kMaxWidth);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, kPadding);
    column->setSpacing(0);
    column->addWidget(new MyTitleBar(true, true, this));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(kPadding, 0, kPadding, 0);
    body->setSpacing(8);
    body->addWidget(
        Theme::label(QStringLiteral("青柚册目前尚在内测阶段，仅预约成功的用户可以登录。"), {.wrap = true}, this));
    body->addWidget(Theme::label(QStringLiteral("没有来得及预约的摄影狮们，敬请期待公测呀~"),
                                 {.color = Theme::textSecondary, .wrap = true}, this));
    body->addSpacing(kPadding - 8);

    auto *ok = new FilledButton(QStringLiteral("好吧，那我再等等"), this);
    ok->setObjectName(QStringLiteral("notPreOkButton"));
    ok->setFont(Theme::font(14, QFont::Medium));
    ok->setFixedHeight(kButtonHeight);
    // Measured after the font is set, as the width depends on it: a text of 112 pixels gives at
    // least 112 + 2 × 24 = 160.
    ok->setMinimumWidth(ok->fontMetrics().horizontalAdvance(ok->text()) + 2 * kButtonPadding);
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::root())
            nav->popRouteOf(this);
    });
    body->addWidget(ok, 0, Qt::AlignHCenter);
    column->addLayout(body);
}

// Returns an empty handle without a root navigator. The dialog is created only after that check,
// so none is left without an owner.
RouteHandle NotPreDialog::open()
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return {};
    return nav->showDialog(new NotPreDialog);
}

void NotPreDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(kEdge);
    p.setBrush(Theme::surfaceRaised);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the whole edge inside
    // the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
}
