/*
 * Builds the whole head of the photographer page once, then only refills it and shows or hides its
 * parts. setPhotog writes the texts and sets the visibility of what a profile may lack, while
 * setCount handles the portfolio line on its own. The query methods read back the widgets' own
 * hidden flags and texts, so no second copy of the state is kept. Editing and sharing are left to
 * whoever receives the signals.
 */
#include "page/widget/photog/photog_page_header.h"

#include "page/pane/photog/photog_info_box.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/picture_slot.h"
#include "page/widget/photog/showcase_glyphs.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Widgets created here without a parent are adopted later by the layout they are added to, and are
// then deleted with its widget.
PhotogPageHeader::PhotogPageHeader(QWidget *parent)
    : QWidget(parent)
    , m_avatar(new PictureBox(this))
    , m_nickname(Theme::label(QString(), {.px = 26, .weight = QFont::DemiBold}, this))
    , m_identity(Theme::label(QString(), {.color = Theme::textSecondary}, this))
    , m_identityButton(new IconButton(ShowcaseGlyphs::pencil(), 16, this))
    , m_cityRow(new QWidget(this))
    , m_city(Theme::label(QString(), {.color = Theme::textSecondary}))
    , m_cityLabel(Theme::label(QStringLiteral("城市："), {.color = Theme::textMuted}))
    , m_divider(new QWidget)
    , m_years(Theme::label(QString(), {.color = Theme::textSecondary}))
    , m_introRow(new QWidget(this))
    , m_intro(Theme::label(QString(), {.color = Theme::textSecondary, .wrap = true}))
    , m_count(Theme::label(QString(), {.px = 18, .weight = QFont::DemiBold}, this))
{
    setObjectName(QStringLiteral("photogPageHeader"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 20);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(25);
    m_avatar->setFixedSize(kAvatar, kAvatar);
    m_avatar->setRadius(-1);
    m_avatar->setObjectName(QStringLiteral("pageAvatar"));
    top->addWidget(m_avatar);
    auto *names = new QVBoxLayout;
    names->setSpacing(10);
    names->addStretch(1);
    m_nickname->setObjectName(QStringLiteral("pageNickname"));
    names->addWidget(m_nickname);
    m_identity->setObjectName(QStringLiteral("pageIdentity"));
    names->addWidget(m_identity);
    m_identityButton->setObjectName(QStringLiteral("identityButton"));
    m_identityButton->setFixedSize(24, 24);
    m_identityButton->setToolTip(QStringLiteral("编辑资料"));
    // Raises the same signal as the "编辑资料" button below, so receivers cannot tell the two apart.
    connect(m_identityButton, &QAbstractButton::clicked, this, &PhotogPageHeader::editClicked);
    names->addWidget(m_identityButton);
    names->addStretch(1);
    top->addLayout(names, 1);
    column->addLayout(top);

    column->addSpacing(24);
    // This layout belongs to m_cityRow, so its labels become children of that row and one
    // setVisible call removes them all together.
    auto *cityRow = new QHBoxLayout(m_cityRow);
    cityRow->setContentsMargins(0, 0, 0, 0);
    cityRow->setSpacing(0);
    cityRow->addWidget(m_cityLabel);
    cityRow->addWidget(m_city);
    m_divider->setFixedSize(55, 13);
    auto *line = new QWidget(m_divider);
    // Centres the line in its box: 27 + 1 + 27 = 55. As a child of m_divider it hides with it.
    line->setGeometry(27, 0, 1, 13);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    cityRow->addWidget(m_divider);
    m_years->setObjectName(QStringLiteral("pageYears"));
    cityRow->addWidget(m_years);
    cityRow->addStretch(1);
    column->addWidget(m_cityRow);

    auto *introRow = new QHBoxLayout(m_introRow);
    // The gap of 24 above the introduction is part of the row itself, not a spacing in the column,
    // so it disappears when the row is hidden.
    introRow->setContentsMargins(0, 24, 0, 0);
    introRow->setSpacing(0);
    introRow->addWidget(Theme::label(QStringLiteral("简介："), {.color = Theme::textMuted}), 0, Qt::AlignTop);
    m_intro->setObjectName(QStringLiteral("pageIntro"));
    introRow->addWidget(m_intro, 1);
    column->addWidget(m_introRow);

    column->addSpacing(24);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    auto *edit = new PlainButton(QStringLiteral("编辑资料"), this);
    edit->setObjectName(QStringLiteral("editProfileButton"));
    edit->setFixedSize(155, 29);
    connect(edit, &QPushButton::clicked, this, &PhotogPageHeader::editClicked);
    auto *share = new FilledButton(QStringLiteral("分享名片"), this);
    share->setObjectName(QStringLiteral("shareCardButton"));
    share->setFixedSize(155, 29);
    connect(share, &QPushButton::clicked, this, &PhotogPageHeader::shareClicked);
    buttons->addWidget(edit);
    buttons->addWidget(share);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addSpacing(50);
    m_count->setObjectName(QStringLiteral("portfolioCount"));
    column->addWidget(m_count);
    // Gives the line a text, "作品（0）", until the real number is set.
    setCount(0);
}

// Changes left and right and keeps the top and bottom margins. Comparing the left one is enough,
// as both start at 40 and are set only together here; the early return avoids a needless new
// layout.
void PhotogPageHeader::setSideMargin(int margin)
{
    QMargins m = layout()->contentsMargins();
    if (m.left() == margin)
        return;
    m.setLeft(margin);
    m.setRight(margin);
    layout()->setContentsMargins(m);
}

// Can be called again at any time, also without a profile: each text and visibility is set in both
// cases, so nothing of an earlier profile remains.
void PhotogPageHeader::setPhotog(const std::optional<Photog> &photog, qreal pxRatio)
{
    // The picture is requested larger than its 120 pixel widget: at a ratio of 1.5 the request is
    // 200 * 1.5 = 300.
    const int request = int(kAvatarRequest * pxRatio);
    m_avatar->setUrl(photog ? CommonUtil::scaleImage(photog->avatar, request) : QString(), request);
    m_nickname->setText(photog ? photog->nickname : QString());
    // Only a missing type brings up the pencil button; a type of 0 counts as set. The identity
    // text and the button are never both visible after this.
    const bool typed = photog && photog->type.has_value();
    m_identity->setText(typed ? PhotogInfoBox::typeText(photog->type) : QString());
    m_identity->setVisible(typed);
    m_identityButton->setVisible(!typed);

    // Presence decides here, not content, so an empty string still counts as a city; the
    // introduction follows the same rule.
    const bool city = photog && photog->city.has_value();
    const bool years = photog && photog->years.has_value();
    m_cityLabel->setVisible(city);
    m_city->setVisible(city);
    m_city->setText(city ? *photog->city : QString());
    m_divider->setVisible(years);
    m_years->setVisible(years);
    m_years->setText(years ? QString::number(*photog->years) + QStringLiteral("年摄影经验") : QString());
    // The row stays as long as one of the two is known; its parts are hidden one by one above.
    m_cityRow->setVisible(city || years);

    const bool intro = photog && photog->intro.has_value();
    m_intro->setText(intro ? *photog->intro : QString());
    m_introRow->setVisible(intro);
}

void PhotogPageHeader::setCount(qint64 count)
{
    m_count->setText(QStringLiteral("作品（%1）").arg(count));
}

QString PhotogPageHeader::identityText() const
{
    // Tests the label's own flag, so the answer is right even while the page is not on screen.
    return m_identity->isHidden() ? QString() : m_identity->text();
}

bool PhotogPageHeader::showsIdentityButton() const
{
    return !m_identityButton->isHidden();
}

bool PhotogPageHeader::showsYears() const
{
    return !m_years->isHidden();
}

bool PhotogPageHeader::showsCity() const
{
    return !m_city->isHidden();
}

QString PhotogPageHeader::countText() const
{
    return m_count->text();
}

// The wrapped introduction takes more lines as the width shrinks, so the height has to come from
// the layout. The result includes the margins, which means that setSideMargin affects it too.
int PhotogPageHeader::heightForWidth(int width) const
{
    return layout()->totalHeightForWidth(width);
}
