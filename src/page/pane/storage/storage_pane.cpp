/*
 * Builds the storage pane once and afterwards rewrites its figures in place. The constructor lays
 * out a scrollable column with the quota box, keeps pointers to its labels and bar, wires the two
 * buttons and ends with refresh(). From then on the home controller's changed signal leads back to
 * refresh(), which reads the photographer anew and fills in the texts, the bar and the extension
 * line, or writes placeholders while there is none. The pane keeps no copy of the figures.
 */
#include "page/pane/storage/storage_pane.h"

#include "controller/home_controller.h"
#include "page/pane/storage/my_pack_list.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/fit_scroll_area.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/home/storage_box.h"
#include "page/widget/storage/storage_buying_dialog.h"
#include "utils/common_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kBarHeight = 10;
// Shown in place of a figure while no photographer is loaded, so an unknown quota does not read as
// zero.
const QString kNotLoaded = QStringLiteral("--");

// The quota box's surface.
class QuotaBox final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::paneBg);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

// The small chevron after "查看详细 ".
class DetailsChevron final : public QWidget
{
public:
    explicit DetailsChevron(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(10, 22);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 10 px glyph starts 6 px down in the 22 px high widget, which leaves 6 px below it
        // and centres it.
        KitGlyphs::chevron(KitGlyphs::Direction::Right).paint(p, QRectF(0, 6, 10, 10), Theme::textMuted);
    }
};

// The body has no parent here: openInfoDialog() passes it straight to the CommonDialog
// constructor. The stretch above the button holds it at the bottom whatever the height.
QWidget *infoBody()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(32, 12, 32, 24);
    column->setSpacing(10);
    for (const QString &line : {QStringLiteral("1、选片项目"), QStringLiteral("2、作品集"), QStringLiteral("3、套系"),
                                QStringLiteral("4、回收站未清理的项目")})
        column->addWidget(Theme::label(line, {.color = Theme::textSecondary}, body));
    column->addStretch(1);
    auto *ok = new FilledButton(QStringLiteral("我知道了"), body);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setMinimumWidth(140);
    // The body keeps no pointer to its dialog, so closeOf() gets the button to start from. With
    // the button as context too, the connection ends when the button is deleted.
    QObject::connect(ok, &QPushButton::clicked, ok, [ok] { CommonDialog::closeOf(ok); });
    column->addWidget(ok, 0, Qt::AlignHCenter);
    return body;
}

} // namespace

StoragePane::StoragePane(HomeController *home, QWidget *parent)
    : QWidget(parent)
    , m_home(home)
{
    setObjectName(QStringLiteral("storagePane"));
    QScrollArea *scroll = fillWithScroll(this);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addWidget(Theme::label(QStringLiteral("存储空间管理"), {.px = 20, .weight = QFont::Medium}, content));

    auto *box = new QuotaBox(content);
    box->setObjectName(QStringLiteral("quotaBox"));
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(28, 24, 28, 28);
    boxColumn->setSpacing(16);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(0);
    m_used = Theme::label(QString(), {.px = 22, .weight = QFont::Bold}, box);
    m_used->setObjectName(QStringLiteral("usedText"));
    m_total = Theme::label(QString(), {.px = 22, .color = Theme::textMuted, .weight = QFont::Bold}, box);
    m_total->setObjectName(QStringLiteral("totalText"));
    figures->addWidget(m_used, 0, Qt::AlignBottom);
    figures->addWidget(
        Theme::label(QStringLiteral(" / "), {.px = 22, .color = Theme::textMuted, .weight = QFont::Bold}, box), 0,
        Qt::AlignBottom);
    figures->addWidget(m_total, 0, Qt::AlignBottom);
    figures->addSpacing(16);
    auto *details = new TextButton(QStringLiteral("查看详细 "), TextButton::Tone::Muted, box);
    details->setObjectName(QStringLiteral("detailsLink"));
    details->setCursor(Qt::PointingHandCursor);
    figures->addWidget(details, 0, Qt::AlignBottom);
    figures->addWidget(new DetailsChevron(box), 0, Qt::AlignBottom);
    figures->addStretch(1);
    m_buy = new FilledButton(QStringLiteral("购买容量 "), box);
    m_buy->setObjectName(QStringLiteral("buyButton"));
    m_buy->setMinimumWidth(112);
    figures->addWidget(m_buy, 0, Qt::AlignVCenter);
    boxColumn->addLayout(figures);

    m_bar = new ProgressBar(box);
    m_bar->setObjectName(QStringLiteral("usageBar"));
    m_bar->setFixedHeight(kBarHeight);
    m_bar->setColor(Theme::accent);
    boxColumn->addWidget(m_bar);

    auto *quota = new QHBoxLayout;
    quota->setSpacing(24);
    m_default = Theme::label(QString(), {.px = 13, .color = Theme::textMuted}, box);
    m_default->setObjectName(QStringLiteral("defaultText"));
    m_extension = Theme::label(QString(), {.px = 13, .color = Theme::textMuted}, box);
    m_extension->setObjectName(QStringLiteral("extensionText"));
    quota->addWidget(m_default);
    quota->addWidget(m_extension);
    quota->addStretch(1);
    boxColumn->addLayout(quota);

    m_packs = new MyPackList(box);
    boxColumn->addWidget(m_packs);
    column->addWidget(box);
    column->addStretch(1);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which switches the background fill of its widget on; set earlier,
    // it would be undone and the content would cover what lies behind the pane.
    content->setAutoFillBackground(false);

    connect(details, &QAbstractButton::clicked, this, [] { openInfoDialog(); });
    // m_home is a QPointer read at the click, so a controller deleted by then is passed on as null
    // instead of as a dangling pointer.
    connect(m_buy, &QPushButton::clicked, this, [this] { StorageBuyingDialog::open(m_home); });
    // A null controller is allowed: nothing is connected and refresh() shows the placeholders.
    if (m_home)
        connect(m_home, &Controller::changed, this, &StoragePane::refresh);
    // Needed besides the connection, since a photographer loaded before the pane was built would
    // otherwise stay unseen until the next change. It has to come last, as refresh() uses the
    // labels and the bar unchecked.
    refresh();
}

RouteHandle StoragePane::openInfoDialog()
{
    CommonDialog::Options options;
    options.width = 360;
    options.height = 300;
    options.title = QStringLiteral("哪些内容会占用存储空间？");
    options.expand = true;
    return CommonDialog::open(new CommonDialog(options, infoBody()), true);
}

void StoragePane::refresh()
{
    const std::optional<Photog> photog = m_home ? m_home->photog() : std::nullopt;
    if (!photog) {
        m_used->setText(QStringLiteral("已用 ") + kNotLoaded);
        m_total->setText(QStringLiteral("共 ") + kNotLoaded);
        m_bar->setValue(0);
        m_default->setText(QStringLiteral("默认空间：") + kNotLoaded);
        m_extension->hide();
        return;
    }
    m_used->setText(QStringLiteral("已用 ") + CommonUtil::getStorageSize(photog->storageUsed));
    m_total->setText(QStringLiteral("共 ") + CommonUtil::getStorageSize(photog->storage));
    // The percent is turned into a fraction for the bar, 45 becoming 0.45. Dividing by 100.0 keeps
    // the fraction even if the percent is an integer.
    m_bar->setValue(storagePercent(photog->storageUsed, photog->storage) / 100.0);
    m_default->setText(QStringLiteral("默认空间：") + CommonUtil::getStorageSize(photog->storageDefault));
    // The branch above hides the extension label, so it must be shown again here and not just
    // filled. With a total of 15 GB over a default of 5 GB it stands for 10 GB; with both equal
    // there is no extension and it stays hidden.
    const bool extended = photog->storage > photog->storageDefault;
    m_extension->setVisible(extended);
    if (extended)
        m_extension->setText(QStringLiteral("扩容：") +
                             CommonUtil::getStorageSize(photog->storage - photog->storageDefault));
}
