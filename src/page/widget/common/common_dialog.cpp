#include "page/widget/common/common_dialog.h"

#include "widget/theme.h"
#include "widget/window_buttons.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {
constexpr qreal kCorner = 8;

// The header: the strip with the close button and the title centred over it.
class DialogHeader final : public QWidget
{
public:
    DialogHeader(const QString &title, const QColor &color, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
    {
        setFixedHeight(WindowButtons::kRowHeight);
        auto *bar = new MyTitleBar(true, false, this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(bar);
        QLabel *label = Theme::label(title, {.px = 15, .weight = QFont::Medium, .align = Qt::AlignCenter}, this);
        label->setObjectName(QStringLiteral("dialogTitle"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_label = label;
    }

protected:
    void resizeEvent(QResizeEvent *) override { m_label->setGeometry(rect()); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kCorner), kCorner, kCorner);
        p.setClipRect(rect());
        p.drawPath(path);
    }

private:
    QColor m_color;
    QLabel *m_label = nullptr;
};
} // namespace

CommonDialog::CommonDialog(const Options &options, QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_options(options)
    , m_body(body)
{
    setObjectName(QStringLiteral("commonDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (options.showTitle)
        column->addWidget(new DialogHeader(options.title, options.headerColor, this));
    if (body) {
        body->setParent(this);
        column->addWidget(body, options.expand ? 1 : 0);
    }
    if (!options.expand)
        column->addStretch(0);
    setMaximumSize(options.width, options.height);
}

QSize CommonDialog::sizeHint() const
{
    // As wide as allowed; as tall as the body needs at that width, so wrapped
    // text gets all its lines.
    const int w = m_options.width;
    int h = QWidget::sizeHint().height();
    if (layout() && layout()->hasHeightForWidth())
        h = layout()->totalHeightForWidth(w);
    return {w, m_options.expand ? m_options.height : std::min(h, m_options.height)};
}

RouteHandle CommonDialog::open(CommonDialog *dialog, bool barrierDismissible)
{
    Navigator *nav = Navigator::root();
    if (!nav) {
        delete dialog;
        return {};
    }
    DialogOptions options;
    options.barrierDismissible = barrierDismissible;
    options.centred = false; // opened centred, then it stays where the user drags it
    return nav->showDialog(dialog, options);
}

void CommonDialog::closeOf(QWidget *w, const QVariant &result)
{
    if (Navigator *nav = Navigator::root())
        nav->popRouteOf(w, result);
}

void CommonDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_dragging ? m_dragOpacity : 1.0);
    p.setPen(QColor(0, 0, 0, 0x66));
    p.setBrush(Theme::surfaceRaised);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
}

void CommonDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_grab = event->globalPosition().toPoint() - pos();
        m_dragging = true;
        update();
    }
    event->accept(); // a press on the dialog never reaches the barrier
}

void CommonDialog::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_grab);
}

void CommonDialog::mouseReleaseEvent(QMouseEvent *)
{
    if (m_dragging) {
        m_dragging = false;
        update();
    }
}
