/*
 * Draws two kinds of visit row: a card with avatars and clickable people, and a timeline entry
 * with a line and dot. Each keeps a copy of its visit, which setVisit replaces, so one widget can
 * serve visit after visit. In the card, hasSharer decides whether the source line names another
 * client, and sharerRect gives that name's place to the painting, the hover underline and the
 * click alike, so the three agree.
 */
#include "page/widget/photog/footprint_items.h"

#include "controller/photog/user_footprint_log.h"
#include "page/widget/custom/picture_slot.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kRadius = 8;
// 16 + 55 + 20 = 91: margin, avatar and gap.
constexpr int kTextLeft = 16 + FootprintCard::kAvatar + 20;
constexpr int kSharerAvatar = 16;
const QString kSource = QStringLiteral("来源：");
const QString kShared = QStringLiteral("的分享");
} // namespace

FootprintCard::FootprintCard(QWidget *parent)
    : QWidget(parent)
    , m_avatar(this)
    , m_sharerAvatar(this)
{
    setObjectName(QStringLiteral("footprintCard"));
    connect(&m_avatar, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    connect(&m_sharerAvatar, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
    setAttribute(Qt::WA_Hover);
    // Without tracking, move events come only while a button is held, and the sharer's name would
    // not underline on hover.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void FootprintCard::setVisit(const UserFootprint &visit, qreal pxRatio)
{
    // Stored first, because hasSharer below reads m_visit and not the argument.
    m_visit = visit;
    // The avatar's address as it is: visitors' pictures are small already.
    m_avatar.setUrl(visit.user.avatar, QSize(int(kAvatar * pxRatio), 0));
    m_sharerAvatar.setUrl(hasSharer() ? visit.sourceUser->avatar : QString(), QSize(int(kSharerAvatar * pxRatio), 0));
    update();
}

bool FootprintCard::hasSharer() const
{
    // Both conditions are needed: the source can be 3 with no user attached. Code that
    // dereferences sourceUser relies on this test, directly or through sharerRect.
    return m_visit.source == 3 && m_visit.sourceUser.has_value();
}

QString FootprintCard::visitText() const
{
    return FootprintText::visitLine(m_visit);
}

QString FootprintCard::sourceText() const
{
    if (hasSharer())
        return kSource + m_visit.sourceUser->nickname + kShared;
    return kSource + FootprintText::sourceText(m_visit.source);
}

QRect FootprintCard::sharerRect() const
{
    // An empty rectangle contains no point, so hover and click need no test of their own for a
    // missing sharer.
    if (!hasSharer())
        return {};
    const QFontMetrics metrics(Theme::font(13));
    // Must follow the layout of paintEvent: caption, small avatar, a gap of 4, then the name. With
    // a caption and suffix 39 wide each, x is 91 + 39 + 16 + 4 = 150, and a 400 wide card leaves
    // 400 - 16 - 150 - 39 = 195 for the name; the suffix keeps its place however long the name is.
    const int x = kTextLeft + metrics.horizontalAdvance(kSource) + kSharerAvatar + 4;
    const int room = std::max(0, width() - 16 - x - metrics.horizontalAdvance(kShared));
    // A little slack: the painter's advance can come out a fraction wider than the metrics say.
    const int w = std::min(room, metrics.horizontalAdvance(m_visit.sourceUser->nickname) + 2);
    return {x, 58, w, 20};
}

void FootprintCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = Theme::textPrimary;
    fill.setAlpha(m_hover ? 20 : 15);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    p.fillPath(card, fill);

    const QRectF avatar(16, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
    QPainterPath circle;
    circle.addEllipse(avatar);
    // A plain disc shows until the avatar has loaded.
    p.fillPath(circle, Theme::surfaceRaised);
    drawPictureCover(p, m_avatar.image(), avatar, kAvatar / 2.0);

    const int right = width() - 16;
    const int room = right - kTextLeft;
    p.setFont(Theme::font(16, QFont::DemiBold));
    p.setPen(Theme::textPrimary);
    p.drawText(QRect(kTextLeft, 10, room, 22), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(m_visit.user.nickname, Qt::ElideRight, room));
    p.setFont(Theme::font(13));
    p.setPen(Theme::textSecondary);
    const QFontMetrics metrics = p.fontMetrics();
    p.drawText(QRect(kTextLeft, 34, room, 20), Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(visitText(), Qt::ElideRight, room));

    // "来源：" and how the visitor came.
    const QRect line(kTextLeft, 58, room, 20);
    p.setPen(Theme::textMuted);
    if (!hasSharer()) {
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(sourceText(), Qt::ElideRight, room));
        return;
    }
    // The line is drawn in pieces from left to right, since the name has its own colour and
    // underline and the avatar sits between the texts.
    p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, kSource);
    const int avatarX = kTextLeft + metrics.horizontalAdvance(kSource);
    const QRectF small(avatarX, line.center().y() - kSharerAvatar / 2.0 + 1, kSharerAvatar, kSharerAvatar);
    QPainterPath dot;
    dot.addEllipse(small);
    p.fillPath(dot, Theme::surfaceRaised);
    drawPictureCover(p, m_sharerAvatar.image(), small, kSharerAvatar / 2.0);
    const QRect name = sharerRect();
    QFont nameFont = p.font();
    nameFont.setUnderline(m_sharerHover);
    p.setFont(nameFont);
    p.setPen(Theme::accent);
    p.drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
               metrics.elidedText(m_visit.sourceUser->nickname, Qt::ElideRight, name.width()));
    // The painter keeps its font, so the underline has to be taken off before the suffix is drawn.
    nameFont.setUnderline(false);
    p.setFont(nameFont);
    p.setPen(Theme::textMuted);
    // QRect::right() is the last pixel inside: a name at 150 with width 62 ends at 211, and the
    // suffix starts at 212.
    p.drawText(QRect(name.right() + 1, line.top(), right - name.right(), line.height()),
               Qt::AlignLeft | Qt::AlignVCenter, kShared);
}

void FootprintCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hover = true;
    update();
}

void FootprintCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hover = false;
    // No move event follows once the pointer has left, so the underline must be cleared here too.
    m_sharerHover = false;
    update();
}

void FootprintCard::mouseMoveEvent(QMouseEvent *event)
{
    const bool over = sharerRect().contains(event->position().toPoint());
    // Moves arrive in quick succession; only crossing the name's edge calls for a repaint.
    if (over != m_sharerHover) {
        m_sharerHover = over;
        update();
    }
}

void FootprintCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    // The name lies on the card, so it is tested first; anywhere else means the visitor. The
    // rectangle is empty without a sharer, so sourceUser is dereferenced only when it is there.
    if (sharerRect().contains(event->position().toPoint()))
        Q_EMIT userClicked(*m_visit.sourceUser);
    else
        Q_EMIT userClicked(m_visit.user);
}

FootprintTile::FootprintTile(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("footprintTile"));
}

void FootprintTile::setVisit(const UserFootprint &visit, bool first, bool last)
{
    m_visit = visit;
    m_first = first;
    m_last = last;
    update();
}

QString FootprintTile::text() const
{
    return FootprintText::timelineLine(m_visit);
}

void FootprintTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    constexpr qreal lineX = 7;
    constexpr qreal dotTop = 22;
    constexpr qreal dotHeight = 20;
    const QColor grey(0x55, 0x55, 0x55);
    // The line runs through the dot, but not above the first visit nor below the last.
    p.setPen(QPen(grey, 2));
    // The first visit's line starts at the dot's centre, 22 + 10 = 32, and the last one's ends
    // there. A visit that is both has top and bottom at 32 and gets no line. In between, the line
    // spans the full height and meets its neighbours.
    const qreal top = m_first ? dotTop + dotHeight / 2 : 0;
    const qreal bottom = m_last ? dotTop + dotHeight / 2 : height();
    if (bottom > top)
        p.drawLine(QPointF(lineX, top), QPointF(lineX, bottom));
    p.setPen(Qt::NoPen);
    p.setBrush(m_first ? Theme::accent : grey);
    // Drawn after the line so that it covers it; 12 across and centred on it, from x 1 to 13 and y
    // 26 to 38.
    p.drawEllipse(QRectF(lineX - 6, dotTop + (dotHeight - 12) / 2, 12, 12));

    const int left = 28;
    const int room = width() - left;
    p.setFont(Theme::font(14));
    p.setPen(Theme::textPrimary);
    p.drawText(QRect(left, int(dotTop), room, 20), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, room));
    p.setFont(Theme::font(12));
    p.setPen(Theme::textMuted);
    p.drawText(QRect(left, int(dotTop) + 20 + 5, room, 16), Qt::AlignLeft | Qt::AlignVCenter,
               DateFormatUtil::formatHours(m_visit.createTime) + QLatin1Char(' '));
}
