#include "page/widget/common/common_dialog.h"

#include "widget/clear_canvas.h"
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
    void paintEvent(QPaintEvent *event) override
    {
        // Drawn once for each size, then copied: the title repaints whenever
        // it changes (a batch counts its photos in it), and the strip under it
        // with it.
        const QImage &shape = sizedCanvas(m_shape, size(), devicePixelRatioF(), [this](QPainter &q) {
            q.setRenderHint(QPainter::Antialiasing);
            q.setPen(Qt::NoPen);
            q.setBrush(m_color);
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, kCorner), kCorner, kCorner);
            q.setClipRect(rect());
            q.drawPath(path);
        });
        QPainter p(this);
        copyCanvas(p, QPoint(), shape, event->region());
    }

private:
    QColor m_color;
    QLabel *m_label = nullptr;
    QImage m_shape;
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

void CommonDialog::paintEvent(QPaintEvent *event)
{
    // Drawn once for each size, then copied: every change inside the dialog
    // (a progress count, a photo's badge) repaints the surface under it.
    const QImage &frame = sizedCanvas(m_frame, size(), devicePixelRatioF(), [this](QPainter &q) {
        q.setRenderHint(QPainter::Antialiasing);
        q.setPen(QColor(0, 0, 0, 0x66));
        q.setBrush(Theme::surfaceRaised);
        q.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCorner, kCorner);
    });
    QPainter p(this);
    p.setOpacity(m_dragging ? m_dragOpacity : 1.0);
    copyCanvas(p, QPoint(), frame, event->region());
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
