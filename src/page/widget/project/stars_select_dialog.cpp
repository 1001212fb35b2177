/*
 * Asks the user for a set of star ratings from 0 to 5 and returns it through a coroutine. Box
 * clicks and row taps both end in toggle, which changes the list m_chosen and then sets the boxes
 * from it, so the list decides and the boxes only show it. open() places the dialog on the root
 * navigator and waits for its route to end; the buttons end it by removing the route, with the
 * list on confirm and without a value on cancel.
 */
#include "page/widget/project/stars_select_dialog.h"

#include "page/widget/custom/buttons.h"
#include "page/widget/custom/check_controls.h"
#include "page/widget/navigation/navigator.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kMaxRating = 5;

// `count` small filled stars.
class Stars final : public QWidget
{
public:
    Stars(int count, QWidget *parent)
        : QWidget(parent)
        , m_count(count)
    {
        // Each star has a cell of 14 by 14, so a count of 0 makes the widget zero wide.
        setFixedSize(count * 14, 14);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xC5, 0x3D));
        for (int i = 0; i < m_count; ++i) {
            QPainterPath star;
            const QPointF c(7 + i * 14, 7);
            // Ten points, 36 degrees apart, alternate between radius 5.5 for the tips and 2.4 for
            // the notches. The angle starts at minus 90 degrees, which is up, so the first tip of
            // the first star is at (7, 1.5).
            for (int k = 0; k < 10; ++k) {
                const qreal r = k % 2 ? 2.4 : 5.5;
                const qreal a = -M_PI / 2 + k * M_PI / 5;
                const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
                k ? star.lineTo(pt) : star.moveTo(pt);
            }
            star.closeSubpath();
            p.drawPath(star);
        }
    }

private:
    int m_count;
};

// A row that ticks its box when tapped anywhere.
class StarRow final : public QWidget
{
public:
    std::function<void()> onTap;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onTap)
            onTap();
    }
};

} // namespace

StarsSelectDialog::StarsSelectDialog(const QString &title, QWidget *parent)
    : ContentDialog(parent)
{
    setObjectName(QStringLiteral("starsSelectDialog"));
    setTitle(title);
    setMaxSize(QSize(300, 400));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // One slot more than the highest rating, so that a rating, 0 included, is its own index.
    m_boxes.fill(nullptr, kMaxRating + 1);
    // Builds from 5 stars down to unrated.
    for (int rating = kMaxRating; rating >= 0; --rating) {
        auto *row = new StarRow(body);
        row->setCursor(Qt::PointingHandCursor);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 4, 0, 4);
        auto *box =
            new CheckBox(rating ? QString::number(rating) + QStringLiteral("星") : QStringLiteral("未标星"), row);
        box->setObjectName(QStringLiteral("star%1").arg(rating));
        // The box shows the dialog's list; a click asks the dialog to change it.
        connect(box, &QAbstractButton::clicked, this, [this, rating] { toggle(rating); });
        // A click on the box is accepted there and does not reach the row as well, so one tap
        // toggles once.
        row->onTap = [this, rating] { toggle(rating); };
        layout->addWidget(box);
        layout->addWidget(new Stars(rating, row));
        layout->addStretch(1);
        m_boxes[rating] = box;
        column->addWidget(row);
    }
    setBody(body);
    auto *cancel = new PlainButton(QStringLiteral("取消"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto *ok = new FilledButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("confirmButton"));
    connect(cancel, &QPushButton::clicked, this, &StarsSelectDialog::cancelled);
    connect(ok, &QPushButton::clicked, this, &StarsSelectDialog::confirmed);
    addAction(cancel);
    addAction(ok);
}

// Adds the rating if absent and removes it if present: toggling 5, 3 and 5 again leaves just 3.
// The list keeps the order of ticking and is not sorted. Ratings outside 0 to 5 are ignored, which
// also keeps m_boxes within its bounds.
void StarsSelectDialog::toggle(qint64 rating)
{
    if (rating < 0 || rating > kMaxRating)
        return;
    if (!m_chosen.removeOne(rating))
        m_chosen.append(rating);
    // Sets every box from the list, since a row tap does not change its box and a click has
    // already flipped it.
    for (int r = 0; r <= kMaxRating; ++r)
        m_boxes.at(r)->setChecked(m_chosen.contains(r));
}

// Gives nullopt when there is no root navigator or the route ends without a value. Confirming with
// nothing ticked gives an empty list, which callers can tell apart from a cancel.
QCoro::Task<std::optional<QList<qint64>>> StarsSelectDialog::open(QString title)
{
    Navigator *nav = Navigator::root();
    if (!nav)
        co_return std::nullopt;
    auto *dialog = new StarsSelectDialog(title);
    const RouteHandle route = nav->showDialog(new MyDragToMoveArea(dialog));
    QPointer<StarsSelectDialog> guard(dialog);
    connect(dialog, &StarsSelectDialog::cancelled, dialog, [route] {
        if (Navigator::root())
            Navigator::root()->remove(route.route());
    });
    // The chosen list is read at the moment of confirming and travels as the route's result, so
    // the dialog need not exist when the coroutine resumes.
    connect(dialog, &StarsSelectDialog::confirmed, dialog, [route, guard] {
        if (Navigator::root() && guard)
            Navigator::root()->remove(route.route(), QVariant::fromValue(guard->chosen()));
    });
    const QVariant result = co_await route.result();
    if (!result.isValid())
        co_return std::nullopt;
    co_return result.value<QList<qint64>>();
}
