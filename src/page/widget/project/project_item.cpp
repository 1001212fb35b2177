/*
 * Shows one project as a painted card, with the cover in the upper three quarters, text below and
 * an unlock button as the child widget. New data enters through setProject, which stores the
 * record and reloads and repaints only when something visible has changed. The cover comes in
 * separately, and its ready signal triggers another paint. Menu entries and unlocking are carried
 * out by ProjectItemActions with guarded pointers, because the card can be destroyed or handed
 * another project before they finish.
 */
#include "page/widget/project/project_item.h"

#include "iconfont/icon_art.h"
#include "model/project_simple.h"
#include "page/widget/common/card_tile_painting.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/menu_flyout.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/project/project_icons.h"
#include "page/widget/project/project_item_actions.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr qreal kCoverShare = 0.75;
constexpr int kTextPadding = 12;
constexpr int kUnlockSize = 28;
constexpr int kTagHeight = 18;

// What the card shows; a change elsewhere in the record needs no repaint.
bool sameLook(const Project &a, const Project &b)
{
    // setProject skips the repaint when these fields agree, so a field that the painting, the
    // cover or the unlock button comes to depend on has to be added here, or its changes would
    // stay unseen.
    return a.id == b.id && a.cover == b.cover && a.title == b.title && a.draftPhotoCount == b.draftPhotoCount &&
           a.finalPhotoCount == b.finalPhotoCount && a.status == b.status && a.statusRemoved == b.statusRemoved &&
           a.statusLocked == b.statusLocked && a.lastUpdateTime == b.lastUpdateTime;
}

} // namespace

ProjectItem::ProjectItem(QWidget *parent)
    : PaintedCard(parent)
    , m_unlock(new IconButton(ProjectGlyphs::lock(), 16, this))
{
    setObjectName(QStringLiteral("projectItem"));
    m_unlock->setObjectName(QStringLiteral("unlockButton"));
    m_unlock->setFixedSize(kUnlockSize, kUnlockSize);
    m_unlock->setTint(QColor(255, 255, 255, 0xE6), Qt::white);
    m_unlock->setToolTip(QStringLiteral("解除锁定"));
    m_unlock->hide();
    connect(m_unlock, &IconButton::clicked, this, &ProjectItem::unlockClicked);
    // The cover may arrive long after the project was set; qOverload picks the update() without
    // arguments among its overloads.
    connect(&m_cover, &RemotePicture::ready, this, qOverload<>(&QWidget::update));
}

ProjectItem::ProjectItem(const Project &project, QWidget *parent)
    : ProjectItem(parent)
{
    setProject(project);
}

ProjectItem::~ProjectItem() = default;

void ProjectItem::setProject(const Project &project)
{
    const bool first = m_project.id == 0 && project.id != 0;
    // The card is painted: its title is its name for screen readers.
    setAccessibleName(project.title);
    if (!first && sameLook(m_project, project)) {
        // The record is replaced even when the look is unchanged, since the menu and openRequested
        // hand it out whole.
        m_project = project;
        return;
    }
    // Stored before the steps below, as the lock state and the cover's address are both read from
    // m_project.
    m_project = project;
    setAccessibleName(m_project.title); // the card's painted title, for what reads the screen
    m_unlock->setVisible(m_project.isLocked());
    loadCover();
    update();
}

QString ProjectItem::statusTag(qint64 status)
{
    return ProjectStatus::text(status);
}

QString ProjectItem::timeText() const
{
    // Both wordings use lastUpdateTime; a nonzero statusRemoved only changes the words before it.
    return (m_project.statusRemoved != 0 ? QStringLiteral("删除于") : QStringLiteral("更新于")) + QLatin1Char(' ') +
           DateFormatUtil::format(m_project.lastUpdateTime);
}

QString ProjectItem::coverUrl() const
{
    if (m_project.cover.isEmpty())
        return {};
    // Requests device pixels: at a pixel ratio of 1.5 the picture asked for is 1.5 times
    // kCoverRequestWidth wide. The cast is there because this method is const and getPxRatio is
    // given a plain pointer.
    return CommonUtil::scaleImage(m_project.cover,
                                  kCoverRequestWidth * ViewUtil::getPxRatio(const_cast<ProjectItem *>(this)));
}

QRectF ProjectItem::coverRect() const
{
    // Leaves one pixel at the top and sides for the border. At a height of 200 the cover spans 1
    // to 150, since floor(150) - 1 = 149 is its height.
    return {1, 1, width() - 2.0, std::floor(height() * kCoverShare) - 1};
}

void ProjectItem::layoutChildren()
{
    const QRectF cover = coverRect();
    // Lower left of the cover, opposite the photo count.
    m_unlock->move(int(cover.left()) + CardPainting::kOverlayMargin,
                   int(cover.bottom()) - CardPainting::kOverlayMargin - kUnlockSize);
}

void ProjectItem::resizeEvent(QResizeEvent *)
{
    layoutChildren();
}

void ProjectItem::showEvent(QShowEvent *)
{
    // Builds the address again on each show, with the pixel ratio of that moment.
    loadCover();
}

void ProjectItem::loadCover()
{
    CardPainting::loadCover(m_cover, this, coverUrl(), kCoverRequestWidth);
}

// Paints from back to front: cover, overlays, text and finally the border, which therefore lies
// over the cover's edge.
void ProjectItem::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPainterPath card = CardPainting::fillCard(p, rect(), kRadius);

    // Cover, rounded at the top only.
    const QRectF cover = coverRect();
    // Ends whatever paintCover changes on the painter before the overlays are drawn.
    p.save();
    CardPainting::paintCover(p, cover, kRadius, m_cover.image(), devicePixelRatioF());
    p.restore();

    // The photo count, bottom right of the cover.
    CardPainting::paintPhotoCount(p, cover, photoCount(), devicePixelRatioF());
    // The disc under the unlock button, so the glyph reads on any photo.
    if (m_unlock->isVisible()) {
        p.setPen(Qt::NoPen);
        p.setBrush(CardPainting::kOverlayFill);
        // Child widgets are painted after their parent, so the button's glyph lands on top of this
        // disc.
        p.drawEllipse(QRectF(m_unlock->geometry()));
    }

    // Lower quarter: the status tag and the title, then the time.
    const qreal textTop = cover.bottom();
    const qreal textHeight = height() - textTop;
    const qreal left = kTextPadding;
    const qreal right = width() - kTextPadding;
    // Both lines are centred at shares of the text area. On a card 200 high that area is 50, from
    // 150 down, which puts them at 169 and 187.
    const qreal line1 = textTop + textHeight * 0.38;
    const qreal line2 = textTop + textHeight * 0.74;
    qreal x = left;
    if (showsStatusTag()) {
        const QFont tagFont = Theme::font(11, QFont::Medium);
        const QString tag = statusTag(m_project.status);
        const qreal tagWidth = std::max<qreal>(20, QFontMetrics(tagFont).horizontalAdvance(tag) + 10);
        // The tag is as wide as its text plus 10, at least 20, but is cut at the right padding on
        // a narrow card.
        const QRectF box(x, line1 - kTagHeight / 2.0, std::min(tagWidth, right - x), kTagHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(m_project.statusColor());
        p.drawRoundedRect(box, 3, 3);
        p.setPen(Qt::black);
        p.setFont(tagFont);
        p.drawText(box, Qt::AlignCenter, tag);
        // The title starts 6 after the tag; without a tag it starts at the left padding.
        x = box.right() + 6;
    }
    const QFont titleFont = Theme::font(15, QFont::Medium);
    p.setFont(titleFont);
    p.setPen(Theme::textPrimary);
    const QFontMetrics titleMetrics(titleFont);
    // A tag that fills the row leaves right - x at -6, so the width is held at 0.
    const QString title = titleMetrics.elidedText(m_project.title, Qt::ElideRight, int(std::max<qreal>(0, right - x)));
    p.drawText(QRectF(x, line1 - 12, right - x, 24), Qt::AlignVCenter | Qt::AlignLeft, title);
    const QFont timeFont = Theme::font(12);
    p.setFont(timeFont);
    p.setPen(Theme::textMuted);
    p.drawText(QRectF(left, line2 - 10, right - left, 20), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(timeFont).elidedText(timeText(), Qt::ElideRight, int(right - left)));

    CardPainting::paintBorder(p, card, isHovered());
}

QList<MenuEntry> ProjectItem::menuEntries()
{
    const QPointer<QWidget> self(this);
    // The entries capture a copy, so each acts on the project the menu was built for even if the
    // card shows another by then; self tells them whether the card still exists.
    const Project project = m_project;
    QList<MenuEntry> entries;
    // 0 gives the entries of a live project and 1 those of a removed one; other values give an
    // empty menu.
    if (project.statusRemoved == 0) {
        entries << MenuEntry::item(
            QStringLiteral("重命名"), [self, project] { ProjectItemActions::rename(self, project); },
            KitIcon::fromFont(IconNames::bianjisekuai));
        entries << MenuEntry::line();
        entries << MenuEntry::item(
            QStringLiteral("删除"), [self, project] { ProjectItemActions::remove(self, project); },
            KitIcon::fromFont(IconNames::huishouzhan_dahao));
    } else if (project.statusRemoved == 1) {
        entries << MenuEntry::item(
            QStringLiteral("恢复"), [self, project] { ProjectItemActions::restore(self, project); },
            KitIcon::fromFont(IconNames::huishou_1));
        entries << MenuEntry::item(
            QStringLiteral("彻底删除"), [self, project] { ProjectItemActions::removeForever(self, project); },
            KitIcon::fromFont(IconNames::huishouzhan_dahao));
    }
    return entries;
}

void ProjectItem::clicked()
{
    // Id 0 marks a card that has not been given a project, and there is nothing to open.
    if (m_project.id != 0)
        Q_EMIT openRequested(m_project);
}

void ProjectItem::unlockClicked()
{
    runUnlock(this, m_project.id);
}

// Works through self and id alone, never through this, because both are kept across the wait while
// the card may not survive it.
QCoro::Task<> ProjectItem::runUnlock(QPointer<ProjectItem> self, qint64 id)
{
    const bool ok = co_await ProjectItemActions::unlock(QPointer<QWidget>(self.data()), id);
    if (!ok)
        co_return;
    // The card may have been handed another project meanwhile; without the id check the lock would
    // vanish from the wrong one.
    if (self && self->m_project.id == id) {
        // Clears the lock in the card's own copy right away; the signal then lets the grid pass
        // the id to its controller.
        self->m_project.statusLocked = 0;
        self->m_unlock->hide();
        self->update();
        Q_EMIT self->unlocked(id);
    }
}
