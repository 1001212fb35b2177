/*
 * Assembles the payment confirmation: a painted check mark, a label and a button in the body, and
 * a cross laid over the corner. The body is handed to ContentDialog, while the cross stays outside
 * its column and is placed by resizeEvent. Both buttons close through CommonDialog::closeOf, which
 * gets this dialog and not the drag area that open wraps around it and shows as the route.
 */
#include "page/widget/common/pay_success_dialog.h"

#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/kit_glyphs.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QLabel>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr int kMarkSide = 56;
constexpr int kCloseSide = 24;
constexpr int kCloseInset = 8;

// A round accent mark with a check in it.
class SuccessMark final : public QWidget
{
public:
    explicit SuccessMark(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("successMark"));
        setFixedSize(kMarkSide, kMarkSide);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawEllipse(rect());
        // The points are fractions of the side, so the check scales with the mark: at 56 px it
        // runs from about (16, 29) through (25, 38) to (41, 20), with a pen about 4.5 px wide.
        const qreal s = width();
        QPainterPath check;
        check.moveTo(s * 0.28, s * 0.52);
        check.lineTo(s * 0.44, s * 0.67);
        check.lineTo(s * 0.73, s * 0.36);
        p.setPen(QPen(Theme::onAccent, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(check);
    }
};
} // namespace

PaySuccessDialog::PaySuccessDialog(QWidget *parent)
    : ContentDialog(parent)
{
    setObjectName(QStringLiteral("paySuccessDialog"));
    setMaxSize(kMaxSize);
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(16);
    column->addWidget(new SuccessMark(body), 0, Qt::AlignHCenter);
    column->addWidget(
        Theme::label(QStringLiteral("支付成功"), {.px = 18, .weight = QFont::Medium, .align = Qt::AlignCenter}, body));
    // Comes on top of the column's own spacing of 16, so the button sits 24 px under the label.
    column->addSpacing(8);
    auto *ok = new FilledButton(QStringLiteral("好的"), body);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setMinimumWidth(160);
    connect(ok, &QPushButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    column->addWidget(ok, 0, Qt::AlignHCenter);
    setBody(body);

    auto *close = new IconButton(KitGlyphs::cross(), 12, this);
    close->setObjectName(QStringLiteral("paySuccessClose"));
    close->setFixedSize(kCloseSide, kCloseSide);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QAbstractButton::clicked, this, [this] { CommonDialog::closeOf(this); });
    m_close = close;
}

RouteHandle PaySuccessDialog::open()
{
    Navigator *nav = Navigator::root();
    if (!nav)
        return {};
    DialogOptions options;
    options.barrierDismissible = true;
    return nav->showDialog(new MyDragToMoveArea(new PaySuccessDialog), options);
}

void PaySuccessDialog::resizeEvent(QResizeEvent *event)
{
    // The base class handles the resize first; the cross is then moved and raised, so that the
    // body cannot cover it. In a dialog 300 px wide it lands at x = 300 - 24 - 8 = 268.
    ContentDialog::resizeEvent(event);
    m_close->move(width() - m_close->width() - kCloseInset, kCloseInset);
    m_close->raise();
}
