/*
 * Shows the compared photos side by side, one tile for each key, and passes clicks on a tile's
 * buttons on as signals that carry its key. Pictures are read from the source only while
 * setCompare() builds tiles, so setSource() has to come first; refreshPicks() later reads just the
 * pick states. The view itself changes neither the comparison nor the picks.
 */
#include "page/widget/pick/pick_compare_view.h"

#include "iconfont/icon_art.h"
#include "page/pick/pick_gallery_page.h"
#include "page/pick/pick_gallery_source.h"
#include "page/widget/pick/pick_image.h"
#include "page/widget/pick/pick_paint.h"
#include "page/widget/pick/pick_toggle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {

// A null source or an unknown key gives -1, which callers must test before using the index. Of
// equal keys the first wins.
int indexOfKey(const PickGallerySource *source, const QString &key)
{
    for (int i = 0; source && i < source->count(); ++i) {
        if (source->key(i) == key)
            return i;
    }
    return -1;
}

// One compared photo.
class CompareTile final : public QWidget
{
public:
    CompareTile(const QString &key, QWidget *parent)
        : QWidget(parent)
        , m_key(key)
        , m_image(new PickImage(this))
        , m_box(new QToolButton(this))
        , m_panel(new QWidget(this))
        , m_remark(new QToolButton(m_panel))
        , m_toggle(new PickToggle(m_panel))
    {
        setObjectName(QStringLiteral("compareTile"));
        setAttribute(Qt::WA_Hover);
        m_image->setRadius(4);
        m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_box->setObjectName(QStringLiteral("compareBox"));
        m_box->setFixedSize(19, 19);
        m_box->setCursor(Qt::PointingHandCursor);
        m_box->setStyleSheet(QStringLiteral("QToolButton { background: white; border: none; border-radius: 3px; }"));
        m_box->setIcon(QIcon(checkPixmap()));
        m_panel->setObjectName(QStringLiteral("compareTilePanel"));
        m_panel->setAttribute(Qt::WA_StyledBackground);
        m_panel->setStyleSheet(
            QStringLiteral("#compareTilePanel { background: rgba(0,0,0,153); border-radius: 8px; }"));
        auto *row = new QHBoxLayout(m_panel);
        row->setContentsMargins(10, 5, 10, 5);
        row->setSpacing(0);
        m_remark->setObjectName(QStringLiteral("compareRemark"));
        m_remark->setIcon(iconfont::icon(IconNames::bianjisekuai, QStringLiteral("#FFFFFF")));
        m_remark->setIconSize(QSize(16, 16));
        m_remark->setAutoRaise(true);
        m_remark->setCursor(Qt::PointingHandCursor);
        row->addWidget(m_remark);
        row->addSpacing(15);
        row->addWidget(m_toggle);
        row->addSpacing(5);
        // Hides the box and the panel explicitly, so that the tile's later show() does not bring
        // them up before the pointer enters.
        setHover(false);
    }
    [[nodiscard]] const QString &key() const { return m_key; }
    PickImage *image() const { return m_image; }
    QToolButton *box() const { return m_box; }
    QToolButton *remark() const { return m_remark; }
    PickToggle *toggle() const { return m_toggle; }

    void setHover(bool hover)
    {
        m_hover = hover;
        m_box->setVisible(hover);
        m_panel->setVisible(hover);
        update();
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::HoverEnter)
            setHover(true);
        else if (e->type() == QEvent::HoverLeave)
            setHover(false);
        return QWidget::event(e);
    }
    void resizeEvent(QResizeEvent *) override
    {
        // The 2 px margin leaves the outline of paintEvent() uncovered, since the image is a child
        // and paints over the tile.
        m_image->setGeometry(rect().adjusted(2, 2, -2, -2));
        m_box->move(width() - 5 - 19, 5);
        // The panel needs its final height before it is placed from the bottom edge.
        m_panel->adjustSize();
        m_panel->move(10, height() - 10 - m_panel->height());
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_hover)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        // Half the 1.5 px pen lies outside the path, so an inset of 0.75 keeps the whole stroke
        // within the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }

private:
    static QPixmap checkPixmap()
    {
        QPixmap pm(38, 38);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        PickPaint::checkMark(p, QRectF(0, 0, 38, 38), Qt::black, 4);
        return pm;
    }

    QString m_key;
    PickImage *m_image;
    QToolButton *m_box;
    QWidget *m_panel;
    QToolButton *m_remark;
    PickToggle *m_toggle;
    bool m_hover = false;
};

} // namespace

PickCompareView::PickCompareView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pickCompareView"));
}

void PickCompareView::setSource(PickGallerySource *source)
{
    m_source = source;
}

// Three photos in a 1920 x 1080 window without the strip get (1920 - 40 - 40) / 3 = 613 px of
// width and 1080 - 144 = 936 px of height. A count below 1 is taken as 1 to avoid dividing by
// zero, and a window that is too small gives 0, not a negative size.
QSize PickCompareView::tileSize(int count, QSize window, bool stripShown)
{
    const int n = std::max(1, count);
    const int s = stripShown ? PickGalleryPage::kStripHeight : 0;
    const int w = (window.width() - 2 * kMargin - kGap * (n - 1)) / n;
    const int h = window.height() - 44 - 40 - s - 40 - 20;
    return {std::max(0, w), std::max(0, h)};
}

void PickCompareView::setCompare(const QStringList &keys, QSize tile)
{
    // Unchanged keys keep their tiles and pictures, which only move or resize below. Any other
    // list, even the same keys in another order, rebuilds every tile.
    if (keys != m_keys) {
        qDeleteAll(m_tiles);
        m_tiles.clear();
        m_keys = keys;
        for (const QString &key : keys) {
            auto *t = new CompareTile(key, this);
            connect(t->box(), &QToolButton::clicked, this, [this, key] { Q_EMIT uncompareRequested(key); });
            connect(t->remark(), &QToolButton::clicked, this, [this, key, t] { Q_EMIT remarkRequested(key, t); });
            connect(t->toggle(), &QAbstractButton::clicked, this, [this, key, t] { Q_EMIT selectRequested(key, t); });
            const int i = indexOfKey(m_source, key);
            // The picture is asked at twice the tile's width, at most 2400 px: a 613 px tile asks
            // for 1226. A key the source lacks leaves its tile without a picture.
            if (i >= 0)
                t->image()->setSource(m_source->picture(i), m_source->isLocal(), std::min(2400, tile.width() * 2));
            // A child made after its parent was shown stays hidden until it is shown itself.
            t->show();
            m_tiles << t;
        }
    }
    for (int k = 0; k < m_tiles.size(); ++k)
        m_tiles.at(k)->setGeometry(kMargin + k * (tile.width() + kGap), kMargin, tile.width(), tile.height());
    refreshPicks();
}

void PickCompareView::refreshPicks()
{
    for (QWidget *w : std::as_const(m_tiles)) {
        // The cast relies on setCompare() putting nothing but CompareTile objects in m_tiles.
        auto *t = static_cast<CompareTile *>(w);
        const int i = indexOfKey(m_source, t->key());
        t->toggle()->setPicked(i >= 0 && m_source->picked(i));
    }
}
