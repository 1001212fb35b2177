/*
 * Implements the painted controls for a watermark's settings: the switch between text and picture
 * marks, the colour swatch, and the slider paired with a number box. What the user does is
 * reported outwards through signals or callbacks, and the owner sets what is shown through the
 * setters. In the switch and the slider pair, a setter must not report back, or a value set by the
 * owner would return as a change by the user. The switch goes further and shows a new choice only
 * once setCurrent() is called with it.
 */
#include "page/widget/tools/watermark_controls.h"

#include "controller/tools/watermark_tool_controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/my_number_box.h"
#include "page/widget/custom/slider.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kHalfIconPx = 14;

// The letter T of a text mark, in the tint.
KitIcon textGlyph()
{
    // The measures are shares of the box, so the letter scales with it: in a 14 px box the stroke
    // is 1.82 px wide and the bar runs from 2.52 to 11.48.
    return KitIcon([](QPainter &p, const QRectF &box, const QColor &tint) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tint, box.width() * 0.13, Qt::SolidLine, Qt::RoundCap));
        const qreal l = box.left() + box.width() * 0.18;
        const qreal r = box.right() - box.width() * 0.18;
        const qreal t = box.top() + box.height() * 0.2;
        p.drawLine(QPointF(l, t), QPointF(r, t));
        p.drawLine(QPointF(box.center().x(), t), QPointF(box.center().x(), box.bottom() - box.height() * 0.15));
        p.restore();
    });
}

// One half of the switch.
class SwitchHalf final : public QAbstractButton
{
public:
    SwitchHalf(const QString &text, KitIcon icon, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
    {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(Theme::font(13));
        // The 6 px taken off are the switch's margins of 3 px above and below, which leaves 30 px
        // of its 36.
        setFixedHeight(MarkTypeSwitch::kHeight - 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink = isChecked() ? Theme::textPrimary : Theme::textMuted;
        if (isChecked()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Theme::surfaceRaised.lighter(135));
            p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
        }
        // Icon, gap and text are centred as one group: a text 52 px wide makes 14 + 6 + 52 = 72,
        // so in a half 100 px wide the icon starts at x = 14.
        const int textWidth = fontMetrics().horizontalAdvance(text());
        const int total = kHalfIconPx + 6 + textWidth;
        const qreal x = (width() - total) / 2.0;
        m_icon.paint(p, QRectF(x, (height() - kHalfIconPx) / 2.0, kHalfIconPx, kHalfIconPx), ink);
        p.setPen(ink);
        // The 2 px extra give the last character room beyond its measured advance.
        p.drawText(QRectF(x + kHalfIconPx + 6, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    KitIcon m_icon;
};

} // namespace

MarkTypeSwitch::MarkTypeSwitch(QWidget *parent)
    : QWidget(parent)
    , m_text(new SwitchHalf(QStringLiteral("文字水印"), textGlyph(), this))
    , m_picture(new SwitchHalf(QStringLiteral("图片水印"), KitIcon::fromFont(IconNames::zhaopian), this))
{
    setObjectName(QStringLiteral("markTypeSwitch"));
    setFixedHeight(kHeight);
    m_text->setObjectName(QStringLiteral("textMarkHalf"));
    m_picture->setObjectName(QStringLiteral("imageMarkHalf"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(3, 3, 3, 3);
    row->setSpacing(3);
    row->addWidget(m_text);
    row->addWidget(m_picture);
    // A checkable button has already flipped its own state when `clicked` arrives. Setting the
    // current type again undoes that, so a press only asks for a change, and pressing the chosen
    // half cannot leave both halves unchecked.
    connect(m_text, &QAbstractButton::clicked, this, [this] {
        setCurrent(m_current);
        Q_EMIT picked(WatermarkToolController::TextMark);
    });
    connect(m_picture, &QAbstractButton::clicked, this, [this] {
        setCurrent(m_current);
        Q_EMIT picked(WatermarkToolController::ImageMark);
    });
    setCurrent(1);
}

// Changing the checked state in code does not emit `clicked`, so `picked` is not sent from here.
void MarkTypeSwitch::setCurrent(int type)
{
    m_current = type;
    m_text->setChecked(type == WatermarkToolController::TextMark);
    m_picture->setChecked(type == WatermarkToolController::ImageMark);
    update();
}

void MarkTypeSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::surface);
    p.drawRoundedRect(QRectF(rect()), Theme::kRadius + 2, Theme::kRadius + 2);
}

QAbstractButton *MarkTypeSwitch::half(int type) const
{
    // Any type other than ImageMark gives the text half, so the result is never null.
    return type == WatermarkToolController::ImageMark ? m_picture : m_text;
}

ColorSwatch::ColorSwatch(const QString &colorText, QWidget *parent)
    : QAbstractButton(parent)
    , m_text(colorText)
{
    setFixedSize(kSide, kSide);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("#") + colorText);
}

void ColorSwatch::setColorText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ColorSwatch::setChosen(bool chosen)
{
    if (chosen == m_chosen)
        return;
    m_chosen = chosen;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is 1 px wide and centred on its path, so half a pixel of inset keeps it whole
    // inside the widget: from 0.5 to 17.5 of the 18 px.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = WatermarkToolController::displayColor(m_text);
    p.setPen(QPen(Theme::divider, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 3, 3);
    // A fill counts as light only when it is also more than half opaque: solid white takes
    // `onAccent` for the check, white at alpha 100 takes `textPrimary`.
    if (m_chosen) {
        // A check that reads on light and dark fills alike.
        const QColor ink = fill.alpha() > 128 && fill.lightness() > 150 ? Theme::onAccent : Theme::textPrimary;
        KitGlyphs::check().paint(p, box.adjusted(3, 3, -3, -3), ink);
    }
}

SliderSetting::SliderSetting(int minimum, int maximum, const QString &unit, QWidget *parent)
    : QWidget(parent)
    , m_slider(new Slider(this))
    , m_box(new MyNumberBox(minimum, maximum, unit, this))
{
    m_slider->setRange(minimum, maximum);
    m_box->setFixedWidth(84);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_slider, 1);
    row->addWidget(m_box);
    // During a drag the slider is down, so each value runs only `m_onMove`, and the release below
    // runs `m_onSettle` once. The number box is not updated here; setValue() is what brings both
    // controls to the same value.
    connect(m_slider, &QSlider::valueChanged, this, [this, unit](int value) {
        m_slider->setToolTip(QString::number(value) + unit);
        // Both callbacks are empty until setActions() is called, hence the tests.
        if (m_onMove)
            m_onMove(value);
        // A keyboard step is the end of a change too; a drag ends on release.
        if (!m_slider->isSliderDown() && m_onSettle)
            m_onSettle();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        if (m_onSettle)
            m_onSettle();
    });
}

void SliderSetting::setActions(std::function<void(int)> onMove, std::function<void()> onSettle)
{
    m_onMove = std::move(onMove);
    m_onSettle = std::move(onSettle);
    // A number from the box is a finished change, so it runs both callbacks, move first. They are
    // looked up when the box reports, so a later setActions() takes effect here too.
    m_box->setOnChanged([this](int value) {
        if (m_onMove)
            m_onMove(value);
        if (m_onSettle)
            m_onSettle();
    });
}

void SliderSetting::setValue(int value)
{
    if (m_slider->value() != value) {
        // Without the block, `valueChanged` would run the handler above and report the value as if
        // the user had moved the slider and let go.
        const QSignalBlocker block(m_slider);
        m_slider->setValue(value);
        m_slider->setToolTip(QString::number(value));
    }
    if (m_box->value() != value)
        m_box->setValue(value);
}
