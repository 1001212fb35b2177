/*
 * Shows the share cards of one item or of a whole list and saves them as pictures. ShareKind
 * supplies the texts, object names and code requests, so the same widgets serve different kinds of
 * items. A list share can start at SelectCategoryToShare, which remembers the chosen index, closes
 * itself and opens ListShare for that index. Both card widgets start loading their code on
 * construction and pass the card widget to PictureSaver when the save button is clicked.
 */
#include "page/widget/catalog/share_dialogs.h"

#include "controller/catalog/item_list_controller.h"
#include "controller/home_controller.h"
#include "page/widget/catalog/code_cards.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/common/picture_saver.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/drop_down.h"
#include "platform/clock.h"
#include "utils/date_format_util.h"
#include "widget/my_drag_to_move_area.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kShadow = 16; // room round the card for its shadow

QString sourceLine(const HomeController *home)
{
    // "来源：" and the nickname of the signed-in photographer, if loaded.
    const QString nickname = home && home->photog() ? home->photog()->nickname : QString();
    return QStringLiteral("来源：") + nickname;
}

QPushButton *makeSaveButton(const QSize &size, QWidget *parent)
{
    auto *button = new FilledButton(QStringLiteral("保存到本地"), parent);
    button->setObjectName(QStringLiteral("saveButton"));
    button->setFixedSize(size);
    button->setFont(Theme::font(14, QFont::Medium));
    return button;
}

} // namespace

// --- ItemQrCodeDialog

ItemQrCodeDialog::ItemQrCodeDialog(const ShareKind &kind, qint64 id, const QString &cover, const QString &title,
                                   const QString &desc, const HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_fileName(kind.itemFilePrefix + title + QStringLiteral(".png"))
    , m_card(new ItemCodeCard(cover, title, desc, sourceLine(home), this))
    , m_save(makeSaveButton(QSize(120, 30), this))
{
    setObjectName(kind.itemDialogName);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(this);
    // The margins leave room on all sides for the shadow that paintEvent draws outside the card.
    column->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    column->setSpacing(40);
    column->addWidget(m_card, 0, Qt::AlignHCenter);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    // The limits are meant for the content, so the shadow's room is added once for each side: 2 *
    // 16 = 32 in width and in height.
    setMaximumSize(kMaxWidth + 2 * kShadow, kMaxHeight + 2 * kShadow);
    connect(m_save, &QPushButton::clicked, this, [this] { saveToLocal(); });
    // The card is passed as a guarded pointer, which turns null if the dialog is destroyed with
    // it.
    CodeCard::loadCode(QPointer<CodeCard>(m_card), kind.itemCode(id));
}

QString ItemQrCodeDialog::suggestedName() const
{
    return m_fileName;
}

QCoro::Task<bool> ItemQrCodeDialog::saveToLocal()
{
    return PictureSaver::save(QPointer<QWidget>(m_card), m_fileName, QStringLiteral("已保存"));
}

// Takes over `dialog`: it goes into the route, or is deleted when there is no navigator. A click
// outside closes this one.
RouteHandle ItemQrCodeDialog::openFramed(ItemQrCodeDialog *dialog)
{
    Navigator *nav = Navigator::root();
    if (!nav) {
        delete dialog;
        return {};
    }
    return nav->showDialog(new MyDragToMoveArea(dialog), {.barrierDismissible = true});
}

void ItemQrCodeDialog::paintEvent(QPaintEvent *)
{
    // No frame of its own: only the card's shadow.
    const QRect card = m_card->geometry();
    // The shadow image is kept between paints and rendered again only when the card's size
    // changes.
    if (m_shadow.isNull() || m_shadowFor != card.size()) {
        m_shadow = softShadow(card.size(), 10, kShadow, 0.45);
        m_shadowFor = card.size();
    }
    QPainter p(this);
    // With kShadow at 16, the image starts 16 left of the card's corner but only 12 above it, so
    // the shadow sits 4 lower than an even offset would place it.
    p.drawImage(card.topLeft() - QPoint(kShadow, kShadow - 4), m_shadow);
}

// --- SelectCategoryToShare

SelectCategoryToShare::SelectCategoryToShare(ItemListControllerBase *controller, const ShareKind &kind, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_box(new DropDown(this))
    , m_share(new FilledButton(QStringLiteral("立即分享"), this))
{
    setObjectName(kind.selectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 60, 20, 40);
    column->setSpacing(40);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    row->addWidget(Theme::label(QStringLiteral("分类：")));
    m_box->setObjectName(QStringLiteral("categoryBox"));
    m_box->setFixedSize(180, 36);
    // Without a controller the box stays empty, and the choice falls back to index 0 below.
    if (controller) {
        // Rows are added in category order, so a row's number in the box is also its category
        // index; choose relies on this.
        for (int i = 0; i < controller->categoryCount(); ++i)
            m_box->addItem(controller->categoryTitle(i), i);
    }
    row->addWidget(m_box);
    row->addStretch(1);
    column->addLayout(row);
    m_share->setObjectName(QStringLiteral("shareNowButton"));
    m_share->setFixedSize(140, 36);
    m_share->setFont(Theme::font(14, QFont::Medium));
    column->addWidget(m_share, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // As it starts: the category the pane shows.
    choose(controller ? controller->current() : 0);
    // The activated signal comes only from the user's own picks, so the setCurrentIndex call in
    // choose does not lead back here.
    connect(m_box, &QComboBox::activated, this, [this](int i) { choose(i); });
    connect(m_share, &QPushButton::clicked, this, &SelectCategoryToShare::shareNow);
}

void SelectCategoryToShare::choose(int index)
{
    // With three rows, 2 is taken while 3 and -1 leave the earlier choice in place. An empty box
    // has no upper limit, so the controller's current index is kept even when there are no rows to
    // show it.
    if (index < 0 || (m_box->count() > 0 && index >= m_box->count()))
        return;
    m_chosen = index;
    // Brings the box into line when the choice did not come from it, as with the starting
    // category.
    if (m_box->currentIndex() != index)
        m_box->setCurrentIndex(index);
}

RouteHandle SelectCategoryToShare::open(ItemListControllerBase *controller, const ShareKind &kind)
{
    return CommonDialog::open(new CommonDialog({.width = 360, .height = 400, .title = kind.selectTitle},
                                               new SelectCategoryToShare(controller, kind)));
}

void SelectCategoryToShare::shareNow()
{
    // The index is copied first because closing the dialog may end this widget before the list
    // share opens.
    const int index = m_chosen;
    const ShareKind &kind = m_kind;
    CommonDialog::closeOf(this);
    ListShare::open(kind, index);
}

// --- ListShare

RouteHandle ListShare::open(const ShareKind &kind, int tab)
{
    return CommonDialog::open(
        new CommonDialog({.width = 360, .height = 500, .title = kind.listTitle}, new ListShare(kind, tab)));
}

ListShare::ListShare(const ShareKind &kind, int tab, QWidget *parent)
    : QWidget(parent)
    , m_filePrefix(kind.listFilePrefix)
    , m_tab(tab)
    , m_card(new ListCodeCard(kind.listHint, this))
    , m_save(makeSaveButton(QSize(140, 36), this))
{
    setObjectName(kind.listName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 40, 20, 40);
    column->setSpacing(40);
    column->addWidget(m_card, 0, Qt::AlignHCenter);
    column->addWidget(m_save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(m_save, &QPushButton::clicked, this, [this] { saveToLocal(); });
    // The index of the category bar, as the list's code is asked by it.
    CodeCard::loadCode(QPointer<CodeCard>(m_card), kind.listCode(tab));
}

// The name is built from the clock at each call, down to milliseconds, so saves at different
// moments suggest different names. By their places in the list, "mm" is the month and "nn" the
// minutes; swapping them would garble the name.
QString ListShare::suggestedName() const
{
    const QStringList pieces{QStringLiteral("yyyy"), QStringLiteral("mm"), QStringLiteral("dd"), QStringLiteral("HH"),
                             QStringLiteral("nn"),   QStringLiteral("ss"), QStringLiteral("SSS")};
    return m_filePrefix + DateFormatUtil::formatSimple(Clock::instance().nowMs(), pieces) + QStringLiteral(".png");
}

QCoro::Task<bool> ListShare::saveToLocal()
{
    // The name is asked for at the time of saving, not when the dialog opened, unlike the fixed
    // name of the single item's dialog.
    return PictureSaver::save(QPointer<QWidget>(m_card), suggestedName(), QStringLiteral("图片已保存"));
}

void ListShare::paintEvent(QPaintEvent *)
{
    // The dark body under the dialog's header, rounded at the bottom as the frame is.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::paneBg);
    // Drawing stops one pixel short at the left, right and bottom, leaving the outermost line of
    // the widget unpainted.
    const QRectF r = QRectF(rect()).adjusted(1, 0, -1, -1);
    p.setClipRect(r);
    // The rectangle reaches 8 above the clip, more than its corner radius of 7, so the rounded top
    // corners are cut away: the top edge comes out straight and only the bottom corners are round.
    p.drawRoundedRect(r.adjusted(0, -8, 0, 0), 7, 7);
}
