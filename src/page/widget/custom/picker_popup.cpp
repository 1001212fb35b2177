/*
 * Builds the picker pop-up's frame and places it over the field that opened it. A subclass first
 * adds its columns, which also sets the least width, and then calls showOver(), which hands the
 * widget to the pop-up layer, positions it and focuses the first column. The handle returned by
 * the layer is kept in m_open and is what isOpen() and closePopup() go through. The buttons and
 * the Enter key end in the subclass's accept() or cancel().
 */
#include "page/widget/custom/picker_popup.h"

#include "page/widget/custom/buttons.h"
#include "page/widget/custom/wheel_column.h"
#include "widget/theme.h"

#include <QKeyEvent>

namespace {

constexpr int kBarPadding = 8;

// A thin line between columns, or under them.
QWidget *makeDivider(bool vertical, QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    if (vertical)
        line->setFixedWidth(Theme::kBorderWidth);
    else
        line->setFixedHeight(Theme::kBorderWidth);
    return line;
}

} // namespace

PickerPopup::PickerPopup(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    column->addLayout(m_row, 1);
    column->addWidget(makeDivider(false, this));

    auto *bar = new QWidget(this);
    bar->setFixedHeight(kBarHeight);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(kBarPadding, kBarPadding, kBarPadding, kBarPadding);
    barRow->setSpacing(kBarPadding);
    auto *ok = new FilledButton(QStringLiteral("确定"), bar);
    auto *no = new PlainButton(QStringLiteral("取消"), bar);
    ok->setObjectName(QStringLiteral("pickerAccept"));
    no->setObjectName(QStringLiteral("pickerCancel"));
    // Neither button takes the focus, so a click on one leaves it with the columns.
    ok->setFocusPolicy(Qt::NoFocus);
    no->setFocusPolicy(Qt::NoFocus);
    barRow->addWidget(ok, 1);
    barRow->addWidget(no, 1);
    column->addWidget(bar);
    connect(ok, &QPushButton::clicked, this, &PickerPopup::accept);
    connect(no, &QPushButton::clicked, this, &PickerPopup::cancel);
}

WheelColumn *PickerPopup::addColumn()
{
    if (!m_columns.isEmpty())
        m_row->addWidget(makeDivider(true, this));
    auto *c = new WheelColumn(this);
    m_row->addWidget(c, 1);
    m_columns.append(c);
    // Three columns need at least 240. place() reads this minimum and then fixes the size, so
    // columns have to be added before showOver().
    setMinimumWidth(int(m_columns.size()) * kMinColumnWidth);
    return c;
}

bool PickerPopup::showOver(QWidget *anchor)
{
    // Without a layer the pop-up is neither shown nor deleted here, so it stays with the caller.
    PopupLayer *layer = PopupLayer::root();
    if (!layer)
        return false;
    m_open = layer->showPopup(this);
    // Runs after showPopup() because the position is worked out in the coordinates of the parent
    // the pop-up has by then.
    place(anchor);
    if (!m_columns.isEmpty())
        m_columns.first()->setFocus(Qt::PopupFocusReason);
    return true;
}

void PickerPopup::place(QWidget *anchor)
{
    QWidget *host = parentWidget();
    const int w = std::max(anchor ? anchor->width() : 0, minimumWidth());
    setFixedSize(w, kHeight);
    if (!host || !anchor)
        return;
    // The middle row lies over the field, as if the field had opened up.
    const int middle = (kHeight - kBarHeight - Theme::kBorderWidth) / 2;
    // The anchor's left edge and vertical centre in the host's coordinates. With a divider of 1,
    // `middle` is about 175, so a centre at y 300 puts the top at 125.
    const QPoint at = host->mapFromGlobal(anchor->mapToGlobal(QPoint(0, anchor->height() / 2)));
    const int x = std::clamp(at.x(), 0, std::max(host->width() - w, 0));
    // In a host 500 high the top stays within 0 to 100, so near an edge the pop-up remains whole
    // but its middle row leaves the field's line. The inner max keeps the upper bound from falling
    // below 0, which std::clamp does not allow.
    const int y = std::clamp(at.y() - middle, 0, std::max(host->height() - kHeight, 0));
    move(x, y);
}

void PickerPopup::closePopup()
{
    // The handle is empty until showOver() has succeeded; closing before that does nothing.
    if (m_open.close)
        m_open.close();
}

void PickerPopup::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Theme::divider, Theme::kBorderWidth));
    p.setBrush(Theme::surfaceRaised);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Theme::kRadius * 2, Theme::kRadius * 2);
}

void PickerPopup::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // accept() may close the pop-up, so only the event is touched after it.
        accept();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
