/*
 * Turns a photographer's used and total storage into two texts and a filled bar.
 * StorageBox::setPhotog() is the entry point: it formats both amounts, has storagePercent() work
 * out the share and passes that to StorageBar, which limits it and repaints. The parts let mouse
 * presses through, since the surrounding pane entry handles them.
 */
#include "page/widget/home/storage_box.h"

#include "model/photog.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/kit_icon.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTextPx = 12;
constexpr int kGlyphPx = 10;

// A small glyph in a fixed colour.
class Glyph final : public QWidget
{
public:
    Glyph(KitIcon icon, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
        , m_color(std::move(color))
    {
        setFixedSize(kGlyphPx, kGlyphPx);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_icon.paint(p, QRectF(rect()), m_color);
    }

private:
    KitIcon m_icon;
    QColor m_color;
};

} // namespace

// Gives the share in percent, at most 100: 50 of 200 gives 25, 300 of 200 gives 100, and 5 of 0
// gives 100. There is no lower limit here; StorageBar::setPercent() applies one.
double storagePercent(qint64 usedKb, qint64 totalKb)
{
    // Space in use with no quota at all is over the quota: full, as over-full is.
    if (totalKb <= 0)
        return usedKb > 0 ? 100.0 : 0.0;
    // Converting to double before multiplying keeps the fraction, so 1 of 3 gives about 33.3, and
    // avoids integer overflow for large amounts.
    return std::min(100.0, double(usedKb) * 100.0 / double(totalKb));
}

StorageBar::StorageBar(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Keeps the value within 0 to 100, so the fill painted from it cannot be wider than the track.
void StorageBar::setPercent(double percent)
{
    m_percent = std::clamp(percent, 0.0, 100.0);
    update();
}

void StorageBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track(rect());
    // Half the height as radius gives the track and the fill fully rounded ends.
    const qreal radius = track.height() / 2;
    p.setBrush(Theme::divider);
    p.drawRoundedRect(track, radius, radius);
    if (m_percent <= 0)
        return;
    QRectF fill = track;
    // The fill starts at the track's left edge and takes its share of the width: 25 percent of a
    // 200 wide track is 50.
    fill.setWidth(track.width() * m_percent / 100.0);
    p.setBrush(Theme::accent);
    p.drawRoundedRect(fill, radius, radius);
}

StorageBox::StorageBox(QWidget *parent)
    : QWidget(parent)
    , m_used(Theme::label(QString(), {.px = kTextPx}, this))
    , m_total(Theme::label(QString(), {.px = kTextPx, .color = Theme::textMuted}, this))
    , m_bar(new StorageBar(this))
{
    setObjectName(QStringLiteral("storageBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(m_used);
    row->addWidget(m_total);
    row->addStretch(1);
    // No member keeps this label, but it has the box as parent and exists before the loop below,
    // so findChildren() reaches it as well.
    row->addWidget(Theme::label(QStringLiteral("扩容 "), {.px = kTextPx, .color = Theme::accent}, this));
    row->addWidget(new Glyph(KitGlyphs::chevron(KitGlyphs::Direction::Right), Theme::accent, this));
    column->addLayout(row);
    column->addWidget(m_bar);
    // The press goes to the pane entry around the box.
    for (QLabel *l : findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Without a photographer both amounts count as zero, so the texts show zero sizes and the bar
// stays empty; values of an earlier photographer do not linger.
void StorageBox::setPhotog(const std::optional<Photog> &photog)
{
    const qint64 used = photog ? photog->storageUsed : 0;
    const qint64 total = photog ? photog->storage : 0;
    m_used->setText(QStringLiteral("已用 ") + CommonUtil::getStorageSize(used));
    m_total->setText(QStringLiteral(" / 共 ") + CommonUtil::getStorageSize(total));
    m_bar->setPercent(storagePercent(used, total));
}

QString StorageBox::usedText() const
{
    return m_used->text();
}

QString StorageBox::totalText() const
{
    return m_total->text();
}
