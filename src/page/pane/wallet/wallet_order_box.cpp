/*
 * Shows one page of the wallet's orders as a table with filters above and paging below. Filter
 * choices and the paging buttons become calls on the controller; export, refresh and withdrawal go
 * out as signals. The way back is rebuild(), which copies the controller's filters, orders, page
 * numbers and loading state to the widgets, and refreshExport(), which does the same for the
 * export button. The constructor connects to no signal of the controller, so both have to be
 * called after a change there.
 */
#include "page/pane/wallet/wallet_order_box.h"

#include "controller/wallet/wallet_controller.h"
#include "page/pane/wallet/wallet_boxes.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/custom/elided_label.h"
#include "page/widget/custom/my_date_picker.h"
#include "page/widget/custom/network_image.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/wallet/wallet_widgets.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "utils/wallet_text.h"
#include "widget/theme.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kRowHeight = 56;
constexpr int kCoverSide = 35;
constexpr int kCoverRequestWidth = 100;
// Shares of the row's width: project, type, payment time, amount, action.
constexpr int kShares[] = {3, 2, 3, 2, 1};

// Spells "yyyy-mm-dd HH:nn" for formatSimple(), one token per element. Here "mm" stands between
// year and day and is the month, while the minutes are "nn"; in Qt's own format strings "mm" would
// be the minutes.
const QStringList &payTimeTokens()
{
    static const QStringList tokens{QStringLiteral("yyyy"), QStringLiteral("-"),  QStringLiteral("mm"),
                                    QStringLiteral("-"),    QStringLiteral("dd"), QStringLiteral(" "),
                                    QStringLiteral("HH"),   QStringLiteral(":"),  QStringLiteral("nn")};
    return tokens;
}

QWidget *line(QWidget *parent)
{
    auto *l = new QWidget(parent);
    l->setFixedHeight(1);
    l->setAttribute(Qt::WA_StyledBackground);
    l->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::css(Theme::divider)));
    return l;
}

// The heads and the rows both take their layout from here, so that with the same kShares their
// columns line up. In a row 1000 px wide, 32 px of margins and four gaps of 12 px leave 920 px for
// 11 shares: roughly 251 px for the project and 84 px for the action.
QHBoxLayout *columns(QWidget *row)
{
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(12);
    return layout;
}

} // namespace

// The controller may be null and is tested before each use. The header is built before rebuild()
// and refreshExport() run, because it creates the filter and export widgets that they write to
// unchecked.
WalletOrderBox::WalletOrderBox(WalletController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("walletOrderBox"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 18, 0, 18);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(14);

    auto *heads = new QWidget(this);
    heads->setFixedHeight(40);
    heads->setObjectName(QStringLiteral("orderHeads"));
    heads->setAttribute(Qt::WA_StyledBackground);
    heads->setStyleSheet(QStringLiteral("QWidget#orderHeads { background: %1; }").arg(Theme::css(Theme::surface)));
    QHBoxLayout *headRow = columns(heads);
    const QStringList titles{QStringLiteral("项目"), QStringLiteral("类型"), QStringLiteral("支付时间"),
                             QStringLiteral("金额"), QStringLiteral("操作")};
    for (int i = 0; i < titles.size(); ++i)
        headRow->addWidget(Theme::label(titles.at(i), {.px = 13, .color = Theme::textMuted}, heads), kShares[i]);
    column->addWidget(heads);

    // The rows, the empty text and the paging row, with the ring over them.
    auto *body = new QWidget(this);
    // Content and ring go into the same grid cell, so the ring lies over the rows without taking
    // room from them.
    auto *stack = new QGridLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget(body);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(0);
    contentColumn->addLayout(m_rows);
    m_empty = Theme::label(QStringLiteral("暂时还没有收入，加油呀~"), {.color = Theme::textMuted}, content);
    m_empty->setObjectName(QStringLiteral("emptyText"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(160);
    contentColumn->addWidget(m_empty);

    auto *paging = new QHBoxLayout;
    paging->setContentsMargins(16, 16, 24, 0);
    m_prev = new PlainButton(QStringLiteral("上一页"), content);
    m_prev->setObjectName(QStringLiteral("prevPage"));
    m_next = new PlainButton(QStringLiteral("下一页"), content);
    m_next->setObjectName(QStringLiteral("nextPage"));
    m_totalText = Theme::label(QString(), {.px = 13, .color = Theme::textMuted}, content);
    m_totalText->setObjectName(QStringLiteral("totalText"));
    m_pageText = Theme::label(QString(), {.px = 13, .color = Theme::textMuted}, content);
    m_pageText->setObjectName(QStringLiteral("pageText"));
    // The buttons in the middle, the counts at the right end: a spacer as
    // wide as the counts keeps the buttons centred.
    auto *balance = new QWidget(content);
    paging->addWidget(balance);
    paging->addStretch(1);
    paging->addWidget(m_prev);
    paging->addSpacing(12);
    paging->addWidget(m_next);
    paging->addStretch(1);
    auto *counts = new QWidget(content);
    auto *countsRow = new QHBoxLayout(counts);
    countsRow->setContentsMargins(0, 0, 0, 0);
    countsRow->setSpacing(16);
    countsRow->addWidget(m_totalText);
    countsRow->addWidget(m_pageText);
    paging->addWidget(counts);
    // These two widths have to stay equal; a difference of 20 px between them would move the
    // buttons by 10 px.
    balance->setFixedWidth(180);
    counts->setFixedWidth(180);
    contentColumn->addLayout(paging);
    stack->addWidget(content, 0, 0);
    m_ring = new ProgressRing(body);
    m_ring->setColor(Theme::accent);
    stack->addWidget(m_ring, 0, 0, Qt::AlignCenter);
    column->addWidget(body);

    connect(m_prev, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->toPrePage();
    });
    connect(m_next, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->toNextPage();
    });
    rebuild();
    refreshExport();
}

QWidget *WalletOrderBox::buildHeader()
{
    auto *header = new QWidget(this);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 0, 24, 0);
    row->setSpacing(10);
    row->addWidget(Theme::label(QStringLiteral("收账明细"), {.px = 16, .weight = QFont::Medium}, header));
    row->addSpacing(8);

    m_status = new DropDown(header);
    m_status->setObjectName(QStringLiteral("statusBox"));
    m_status->setFont(Theme::font(13));
    m_status->setFixedSize(96, 32);
    // The status travels as item data, not as the index: the handler below hands it to the
    // controller, and rebuild() finds the entry again by it. This entry has to stay first, as
    // rebuild() falls back to index 0 for a status not in the list.
    m_status->addItem(QStringLiteral("全部"), WalletController::kAllStatuses);
    m_status->addItem(QStringLiteral("待收账"), 0);
    m_status->addItem(QStringLiteral("已收账"), 1);
    row->addWidget(m_status);

    m_start = new MyDatePicker(header);
    m_start->setObjectName(QStringLiteral("startDay"));
    m_start->setFixedWidth(130);
    m_end = new MyDatePicker(header);
    m_end->setObjectName(QStringLiteral("endDay"));
    m_end->setFixedWidth(130);
    row->addWidget(m_start);
    row->addWidget(Theme::label(QStringLiteral("至"), {.px = 13, .color = Theme::textMuted}, header));
    row->addWidget(m_end);
    row->addStretch(1);

    m_export = new PlainButton(QStringLiteral("导出"), header);
    m_export->setObjectName(QStringLiteral("exportButton"));
    m_export->setMinimumWidth(88);
    m_refresh = new FilledButton(QStringLiteral("刷新"), header);
    m_refresh->setObjectName(QStringLiteral("refreshButton"));
    m_refresh->setMinimumWidth(72);
    row->addWidget(m_export);
    row->addWidget(m_refresh);

    // activated comes from the user's choice alone. currentIndexChanged would also fire when
    // rebuild() sets the index, and send the status back to the controller.
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        if (!m_controller)
            return;
        const QVariant value = m_status->itemData(index);
        m_controller->changeStatusWithdraw(value.isValid() ? value.toInt() : WalletController::kAllStatuses);
    });
    // The picked day is set to its first second here and to its last below, so both ends belong to
    // the range: the same day picked twice runs from 00:00:00 to 23:59:59.
    m_start->setOnChanged([this](const QDateTime &day) {
        if (m_controller)
            m_controller->changeStartTime(QDateTime(day.date(), QTime(0, 0, 0)));
    });
    m_end->setOnChanged([this](const QDateTime &day) {
        if (m_controller)
            m_controller->changeEndTime(QDateTime(day.date(), QTime(23, 59, 59)));
    });
    connect(m_export, &QPushButton::clicked, this, &WalletOrderBox::exportRequested);
    connect(m_refresh, &QPushButton::clicked, this, &WalletOrderBox::refreshRequested);
    return header;
}

QWidget *WalletOrderBox::buildRow(const ProjectOrder &order)
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("orderRow"));
    row->setFixedHeight(kRowHeight);
    QHBoxLayout *cells = columns(row);

    auto *project = new QWidget(row);
    auto *projectRow = new QHBoxLayout(project);
    projectRow->setContentsMargins(0, 0, 0, 0);
    projectRow->setSpacing(10);
    // A project removed for good keeps its title but no cover; its place
    // stays empty, so the titles of all rows start at one line.
    if (order.project.statusRemoved < 2) {
        auto *cover = new NetworkImage(project);
        cover->setObjectName(QStringLiteral("orderCover"));
        cover->setFixedSize(kCoverSide, kCoverSide);
        cover->setRadius(4);
        cover->setPlaceholder(Theme::surfaceRaised);
        cover->setSource(CommonUtil::scaleImage(order.project.cover, kCoverRequestWidth));
        projectRow->addWidget(cover);
    } else {
        auto *blank = new QWidget(project);
        blank->setObjectName(QStringLiteral("orderNoCover"));
        blank->setFixedSize(kCoverSide, kCoverSide);
        projectRow->addWidget(blank);
    }
    auto *title = new ElidedLabel(order.project.title, {.px = 13}, project);
    title->setObjectName(QStringLiteral("orderTitle"));
    // Ignored drops the title's own width from the layout, so a long title is cut within the
    // project column instead of pushing the other columns aside.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    projectRow->addWidget(title, 1);
    cells->addWidget(project, kShares[0]);

    auto *type = Theme::label(WalletText::orderType(order.type), {.px = 13, .color = Theme::textSecondary}, row);
    type->setObjectName(QStringLiteral("orderType"));
    cells->addWidget(type, kShares[1]);
    cells->addWidget(Theme::label(DateFormatUtil::formatSimple(order.payTime, payTimeTokens()),
                                  {.px = 13, .color = Theme::textSecondary}, row),
                     kShares[2]);
    auto *amount = Theme::label(QStringLiteral("￥") + WalletText::money(order.amount), {.px = 13}, row);
    amount->setObjectName(QStringLiteral("orderAmount"));
    cells->addWidget(amount, kShares[3]);

    // What the row shows of the withdrawal, asked once.
    const WithdrawLook look = WalletController::withdrawLook(order);
    if (look.withdrawn) {
        auto *done = Theme::label(QStringLiteral("已收账"), {.px = 13, .color = Theme::textDisabled}, row);
        done->setObjectName(QStringLiteral("withdrawn"));
        cells->addWidget(done, kShares[4]);
    } else {
        // An order on its way or whose outcome is not known says so, and
        // opens the dialog that tells what is known.
        const bool open = look.state == WithdrawState::Free;
        // Free orders get the accent tone; the rest get the plain one, with the note as tooltip.
        // The object names differ as well, so the two kinds can be found apart.
        auto *take = new TextButton(look.label, open ? TextButton::Tone::Accent : TextButton::Tone::Plain, row);
        take->setObjectName(open ? QStringLiteral("withdrawButton") : QStringLiteral("withdrawPending"));
        if (!open) {
            take->setUnderline(TextButton::Underline::OnHover);
            take->setToolTip(look.note);
        }
        take->setCursor(Qt::PointingHandCursor);
        // The order is captured by value, as the reference belongs to the controller's list, which
        // may change while the row is on screen. Free and pending orders emit the same signal, so
        // the receiver has to tell them apart.
        connect(take, &QAbstractButton::clicked, this, [this, order] { Q_EMIT withdrawRequested(order); });
        auto *cell = new QWidget(row);
        auto *cellRow = new QHBoxLayout(cell);
        cellRow->setContentsMargins(0, 0, 0, 0);
        cellRow->addWidget(take);
        cellRow->addStretch(1);
        cells->addWidget(cell, kShares[4]);
    }
    return row;
}

// The filters are set first, then the rows are thrown away and made anew, then the paging texts,
// buttons and ring follow. Without a controller it returns early and everything stays as it was.
void WalletOrderBox::rebuild()
{
    if (!m_controller)
        return;
    const WalletController &c = *m_controller;
    // The filters as the controller holds them.
    m_status->setCurrentIndex(std::max(0, m_status->findData(c.statusWithdraw())));
    m_start->setSelected(c.startTime());
    m_end->setSelected(c.endTime());

    // Twenty rows at most: they are made again for each page.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Hidden at once, because deleteLater() waits for the event loop and the old rows
            // would stay visible among the new ones until then. A direct delete could destroy a
            // row whose button is still in the middle of its click.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete the
        // widget it held.
        delete item;
    }
    m_rowWidgets.clear();
    const QList<ProjectOrder> &orders = c.orderList();
    for (qsizetype i = 0; i < orders.size(); ++i) {
        // Dividers stand between rows alone: three orders give five layout items but three entries
        // in m_rowWidgets. The loop that shows the rows therefore misses the dividers, and they
        // are shown here.
        if (i > 0) {
            QWidget *divider = line(this);
            m_rows->addWidget(divider);
            divider->show();
        }
        QWidget *row = buildRow(orders.at(i));
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
    }
    // Shown now, not on the layout's next turn, so the page never shows a
    // moment without its rows.
    for (QWidget *w : m_rowWidgets)
        w->show();
    m_empty->setVisible(orders.isEmpty());

    // total() is used as a count of pages, not of orders. Page 1 of 3 leaves just the next button
    // enabled, page 2 both, and page 3 just the previous one.
    m_totalText->setText(QStringLiteral("共 %1 页").arg(c.total()));
    m_pageText->setText(QStringLiteral("当前第 %1 页").arg(c.pageNum()));
    m_prev->setEnabled(c.pageNum() > 1);
    m_next->setEnabled(c.pageNum() != c.total());
    m_ring->setVisible(c.isLoading());
    m_ring->raise();
}

// Kept apart from rebuild(), so the progress of an export can be shown without making the rows
// anew.
void WalletOrderBox::refreshExport()
{
    const std::optional<int> percent = m_controller ? m_controller->exportPercent() : std::nullopt;
    // What counts is whether a percent is there, not its value: 0 gives "导出中 0%" and 42 gives "导出中
    // 42%". The "%" after "%1" has no digit behind it, so arg() leaves it as it is.
    m_export->setText(percent ? QStringLiteral("导出中 %1%").arg(*percent) : QStringLiteral("导出"));
}

void WalletOrderBox::paintEvent(QPaintEvent *)
{
    paintWalletBox(this);
}
