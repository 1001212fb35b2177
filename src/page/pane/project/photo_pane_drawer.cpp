/*
 * Draws the side drawer of a photo pane, with one tab for the project and one for the selected
 * photos. A click on a tab only sets the drawer index in the controller; refresh() reads that
 * index back and switches the page, so it has to run after such a change. The project page is
 * built once, while the details page is replaced when the selection, a recommend flag or the list
 * version differs from the last build. Which details appear depends on the number of photos
 * selected and on the controller's kind.
 */
#include "page/pane/project/photo_pane_drawer.h"

#include "controller/project/photo/wait_select_controller.h"
#include "controller/project/project_detail_controller.h"
#include "iconfont/icon_font.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/project/project_drawer.h"
#include "utils/common_util.h"
#include "utils/photo_texts.h"
#include "utils/pick_tags.h"
#include "widget/theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QColor kDrawerBg{0x16, 0x16, 0x18};

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1").arg(Theme::css(Theme::divider)));
    return line;
}

// A label on the left and the value on the right, as the project drawer's rows.
QWidget *row(const QString &label, const QString &value, QWidget *parent, bool selectable = true)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);
    h->addWidget(Theme::label(label, {.px = 12, .color = Theme::textMuted}, w));
    QLabel *v = Theme::label(value, {.px = 12, .align = Qt::AlignRight | Qt::AlignVCenter}, w);
    v->setObjectName(QStringLiteral("value"));
    if (selectable)
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The tooltip keeps the full value, since the label's text is cut below.
    v->setToolTip(value);
    // With a minimum of 1 and the Ignored policy, the text's own width does not count, so a long
    // value cannot push the row wider than the drawer.
    v->setMinimumWidth(1);
    v->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Long names are cut with an ellipsis.
    v->setText(v->fontMetrics().elidedText(value, Qt::ElideRight, 130));
    h->addWidget(v, 1);
    return w;
}

QWidget *stars(int score, QWidget *parent)
{
    auto *w = new QWidget(parent);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(Theme::label(QStringLiteral("星级"), {.px = 12, .color = Theme::textMuted}, w));
    h->addStretch(1);
    // One star character per point, at most 10: a score of 3 gives three stars, 14 gives ten. A
    // negative count must not come in; buildOne() calls this only for scores above 0.
    h->addWidget(
        Theme::label(QString(std::min(score, 10), QChar(0x2605)), {.px = 12, .color = Theme::textSecondary}, w));
    return w;
}

} // namespace

PhotoPaneDrawer::PhotoPaneDrawer(ProjectDetailController *detail, PhotoPaneController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("photoPaneDrawer"));
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 20, 0, 0);
    column->setSpacing(0);

    auto *tabs = new QHBoxLayout;
    tabs->setContentsMargins(10, 0, 10, 0);
    m_infoTab = Theme::label(QStringLiteral("项目信息"), {.px = 16}, this);
    m_detailTab = Theme::label(QStringLiteral("文件详情"), {.px = 14}, this);
    for (QLabel *tab : {m_infoTab, m_detailTab}) {
        tab->setCursor(Qt::PointingHandCursor);
        // QLabel has no clicked signal, so eventFilter() watches the labels for mouse releases.
        tab->installEventFilter(this);
    }
    tabs->addStretch(1);
    tabs->addWidget(m_infoTab);
    tabs->addStretch(1);
    tabs->addWidget(Theme::label(QStringLiteral("I"), {.px = 12, .color = Theme::textDisabled}, this));
    tabs->addStretch(1);
    tabs->addWidget(m_detailTab);
    tabs->addStretch(1);
    column->addLayout(tabs);
    column->addSpacing(20);
    column->addWidget(divider(this));
    column->addSpacing(20);

    m_body = new QStackedWidget(this);
    // Added first, so the project page is index 0 of the stack, which refresh() relies on.
    m_body->addWidget(new ProjectDrawer(detail, m_body));
    column->addWidget(m_body, 1);
}

bool PhotoPaneDrawer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_controller) {
        if (watched == m_infoTab)
            m_controller->changeDrawerIndex(0);
        else if (watched == m_detailTab)
            m_controller->changeDrawerIndex(1);
    }
    // The release is passed on after the tab change, so the label still gets its event.
    return QWidget::eventFilter(watched, event);
}

void PhotoPaneDrawer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // A plain QWidget subclass paints no background of its own from a style sheet, so the colour
    // is filled in here.
    p.fillRect(rect(), kDrawerBg);
}

void PhotoPaneDrawer::refresh()
{
    const PhotoPaneController *c = m_controller;
    if (!c)
        return;
    const int index = c->drawerIndex();
    // The active tab is larger and white, the other smaller and dimmed. The styles are set on
    // every refresh, also when the details page itself is kept.
    m_infoTab->setStyleSheet(index == 0 ? QStringLiteral("color: white; font-size: 16px;")
                                        : QStringLiteral("color: rgba(255,255,255,0.3); font-size: 14px;"));
    m_detailTab->setStyleSheet(index == 1 ? QStringLiteral("color: white; font-size: 16px;")
                                          : QStringLiteral("color: rgba(255,255,255,0.3); font-size: 14px;"));
    // On the project tab the details are left as they are; any change to the selection is picked
    // up when the other tab is shown.
    if (index == 0) {
        m_body->setCurrentIndex(0);
        return;
    }
    // Rebuilt only when what it describes changed.
    QString key;
    // The key lists id and recommend flag of each selected photo, then the list version: photos 12
    // and 15 with flags 1 and 0 at version 4 give "12:1,15:0,4". Anything else the details page
    // shows must come with a new list version, or the old page stays.
    for (const PhotoDraft &p : c->selectedPhotos())
        key += QString::number(p.id) + QLatin1Char(':') + QString::number(p.isRecommend) + QLatin1Char(',');
    key += QString::number(c->listVersion());
    if (!m_details || key != m_shownKey) {
        m_shownKey = key;
        if (m_details)
            m_details->deleteLater();
        m_details = buildDetails();
        m_body->addWidget(m_details);
    }
    m_body->setCurrentWidget(m_details);
}

QWidget *PhotoPaneDrawer::buildDetails()
{
    // The number of selected photos picks the page: a notice for 0, the full details for 1, a
    // summary for more.
    const int n = m_controller->selection().size();
    if (n == 0) {
        auto *w = new QWidget(m_body);
        auto *column = new QVBoxLayout(w);
        column->setContentsMargins(0, 0, 0, 0);
        QLabel *none = Theme::label(QStringLiteral("未选择任何照片"),
                                    {.px = 13, .color = QColor(255, 255, 255, 77), .align = Qt::AlignCenter}, w);
        none->setFixedHeight(100);
        column->addWidget(none);
        column->addStretch(1);
        return w;
    }
    return n == 1 ? buildOne() : buildSeveral();
}

QWidget *PhotoPaneDrawer::buildOne()
{
    const PhotoPaneController *c = m_controller;
    const QList<PhotoDraft> chosen = c->selectedPhotos();
    auto *scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *w = new QWidget(scroll);
    w->setAutoFillBackground(false);
    w->setObjectName(QStringLiteral("oneDetails"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(20);
    // The page was chosen by the size of selection(), but the content comes from selectedPhotos().
    // If that list is empty, a bare page is returned, as first() needs at least one element.
    if (chosen.isEmpty()) {
        scroll->setWidget(w);
        return scroll;
    }
    // A reference into the local list `chosen`, valid only while this function runs; the widgets
    // below are given values taken from it and must not keep the reference.
    const PhotoDraft &p = chosen.first();
    const auto kind = c->kind();

    auto *thumb = new NetworkImage(w);
    thumb->setFit(NetworkImage::Fit::Contain);
    thumb->setPlaceholder(Qt::transparent);
    thumb->setFixedHeight(100);
    // The thumbnail is requested somewhat sharper than the screen needs: at a pixel ratio of 2 the
    // factor is 2.3, which asks for a width of about 184 instead of 160.
    const qreal ratio = devicePixelRatioF() + 0.3;
    thumb->setRequestWidth(int(80 * ratio));
    thumb->setSource(CommonUtil::scaleImage(p.url, 80 * ratio));
    column->addWidget(thumb);
    column->addWidget(divider(w));
    column->addWidget(row(QStringLiteral("文件名"), p.originalName, w, kind != PhotoPaneController::Kind::Picks));
    column->addWidget(row(QStringLiteral("尺寸"), CommonUtil::getSizeStr(p.url), w));
    column->addWidget(row(QStringLiteral("文件大小"), CommonUtil::getFileSize(p.size), w));
    // Picks show who chose the photo and when, with "本地" standing in when there is no client; the
    // other kinds show the upload time.
    if (kind == PhotoPaneController::Kind::Picks) {
        column->addWidget(
            row(QStringLiteral("选片客户"), p.selectUser ? p.selectUser->nickname : QStringLiteral("本地"), w, false));
        column->addWidget(row(QStringLiteral("选片时间"), PhotoTexts::time(p.selectTime.value_or(0)), w, false));
    } else {
        column->addWidget(row(QStringLiteral("上传时间"), PhotoTexts::time(p.uploadTime), w));
    }
    // Finals carry no star row, and a score of 0 leaves out both the row and its divider.
    if (kind != PhotoPaneController::Kind::Finals && p.score > 0) {
        column->addWidget(divider(w));
        column->addWidget(stars(int(p.score), w));
    }
    // Tags and remark belong to picks alone. Each section brings its own divider and title, so an
    // empty one leaves no stray line behind.
    if (kind == PhotoPaneController::Kind::Picks) {
        const QStringList tags = PickTags::split(p.tags);
        if (!tags.isEmpty()) {
            column->addWidget(divider(w));
            column->addWidget(Theme::label(QStringLiteral("标记"), {.px = 12, .color = Theme::textMuted}, w));
            auto *chips = new QWidget(w);
            auto *flow = new FlowLayout(chips, 5, 5);
            for (const QString &tag : tags) {
                QLabel *chip = Theme::label(tag, {.px = 11, .color = Theme::accent}, chips);
                chip->setStyleSheet(QStringLiteral("background: #0F3D22; border-radius: 2px; padding: 1px 5px;"));
                flow->addWidget(chip);
            }
            column->addWidget(chips);
        }
        if (p.remark && !p.remark->isEmpty()) {
            column->addWidget(divider(w));
            column->addWidget(Theme::label(QStringLiteral("备注"), {.px = 12, .color = Theme::textMuted}, w));
            QLabel *remark = Theme::label(*p.remark, {.px = 12, .wrap = true}, w);
            remark->setTextInteractionFlags(Qt::TextSelectableByMouse);
            remark->setStyleSheet(
                QStringLiteral("background: rgba(255,255,255,0.06); border-radius: 4px; padding: 8px;"));
            column->addWidget(remark);
        }
    }
    // The stretch takes up the spare height, which keeps the rows at the top and the recommend
    // button at the bottom.
    column->addStretch(1);
    if (kind == PhotoPaneController::Kind::Drafts)
        column->addWidget(buildRecommendButton(), 0, Qt::AlignHCenter);
    // Set last, when the layout is filled; the scroll area takes ownership of the widget.
    scroll->setWidget(w);
    return scroll;
}

QWidget *PhotoPaneDrawer::buildSeveral()
{
    const PhotoPaneController *c = m_controller;
    const QList<PhotoDraft> chosen = c->selectedPhotos();
    auto *w = new QWidget(m_body);
    w->setObjectName(QStringLiteral("severalDetails"));
    auto *column = new QVBoxLayout(w);
    column->setContentsMargins(20, 0, 20, 20);
    column->setSpacing(20);
    // The last selected photo stands for the whole selection. last() needs a non-empty list, so an
    // empty one gives an empty address.
    const QString lastUrl = chosen.isEmpty() ? QString() : chosen.last().url;
    const bool landscape = PhotoTexts::isLandscape(lastUrl);

    auto *band = new QWidget(w);
    band->setFixedHeight(100);
    const int iconSize = landscape ? 80 : 100;
    auto *icon = new IconFont(IconNames::xuanzeduozhang, iconSize, QStringLiteral("rgba(255,255,255,0.3)"), band);
    // The band is as wide as the drawer less the column's 20 pixel margins on both sides, hence
    // kWidth - 40. The icon is centred in it: at size 80 it starts 10 from the top, at size 100 it
    // fills the height.
    icon->setGeometry((kWidth - 40 - iconSize) / 2, (100 - iconSize) / 2, iconSize, iconSize);
    // Created after the icon, so it lies on top of it. Its 86 pixels of height start at 7, which
    // centres it in the band of 100.
    auto *picture = new NetworkImage(band);
    picture->setFit(NetworkImage::Fit::Contain);
    picture->setPlaceholder(Qt::transparent);
    picture->setGeometry((kWidth - 40 - 70) / 2, 7, 70, 86);
    picture->setSource(CommonUtil::scaleImage(lastUrl, 200));
    column->addWidget(band);
    column->addWidget(divider(w));
    column->addWidget(row(QStringLiteral("已选择"), PhotoTexts::count(int(chosen.size())), w, false));
    column->addStretch(1);
    if (c->kind() == PhotoPaneController::Kind::Drafts)
        column->addWidget(buildRecommendButton(), 0, Qt::AlignHCenter);
    return w;
}

QWidget *PhotoPaneDrawer::buildRecommendButton()
{
    // Null if the controller is of another type; the button then reads "设为推荐" and its click does
    // nothing.
    auto *drafts = qobject_cast<WaitSelectController *>(m_controller.data());
    const bool all = drafts && drafts->isAllRecommend();
    // Made without a parent: the caller's layout adopts it when it is added.
    auto *button = new QPushButton(all ? QStringLiteral("取消推荐") : QStringLiteral("设为推荐"));
    button->setObjectName(QStringLiteral("recommendButton"));
    button->setFixedSize(120, 35);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: rgba(255,255,255,0.08); color: white; border: none;"
                                         " border-radius: 4px; font-size: 13px; }"
                                         "QPushButton:hover { background: rgba(255,255,255,0.14); }"));
    // The controller may be gone before the click, so the lambda holds it weakly. `all` is fixed
    // when the button is built and matches its text: with all photos recommended the click sends
    // false, otherwise true. A changed flag alters the key in refresh(), which brings a new
    // button.
    QPointer<WaitSelectController> c(drafts);
    connect(button, &QPushButton::clicked, button, [c, all] {
        if (c)
            c->setRecommend(!all);
    });
    return button;
}
