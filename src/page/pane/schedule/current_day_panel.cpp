/*
 * Lays out the selected day once in the constructor and then only refills it: refresh() reads the
 * day, its open state, limit and plans from the controller and writes them into the existing
 * labels and cards. Nothing here listens to the controller, so the owner has to call refresh()
 * after a change. The button handlers read the current day at the moment of the click, not what
 * was last drawn. Plan cards are pooled: they are reused or hidden between days, and m_cardsKey
 * tells whether they need touching at all.
 */
#include "page/pane/schedule/current_day_panel.h"

#include "controller/schedule/schedule_controller.h"
#include "custom_calendar/utils/lunar_util.h"
#include "iconfont/icon_names.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/flow_layout.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/schedule/plan_detail_item.h"
#include "page/widget/schedule/plan_edit_dialog.h"
#include "page/widget/schedule/schedule_day_setting_dialog.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// What the cards of a day show: they are rebuilt only when it changes.
QString cardsKey(const QList<Plan> &plans)
{
    // A field that a card comes to show must be added here too, or a change of that field alone
    // would leave the card stale. A missing price or project status counts as -1, which keeps it
    // apart from a real 0.
    QStringList parts;
    for (const Plan &p : plans) {
        parts << QString::number(p.id) << p.name << p.mobile << QString::number(p.time)
              << QString::number(p.price.value_or(-1)) << QString::number(p.status) << QString::number(p.payStatus)
              << (p.combo ? p.combo->title : QString()) << p.address.value_or(QString()) << p.remark.value_or(QString())
              << (p.project ? QString::number(p.project->id) + p.project->title +
                                  QString::number(p.project->status.value_or(-1))
                            : QString());
    }
    // The separator keeps neighbouring fields apart: id 1 with name "23" and id 12 with name "3"
    // would otherwise both read "123". No plans give an empty key.
    return parts.join(QChar(0x1F));
}

} // namespace

CurrentDayPanel::CurrentDayPanel(ScheduleController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("currentDayPanel"));
    // A plain QWidget subclass does not paint its style sheet background without this attribute.
    // The selector below matches the object name, so the colour and radius stay off the child
    // widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#currentDayPanel { background: #18181A; border-radius: 4px; }"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 15, 20, 15);
    column->setSpacing(0);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_day = Theme::label(QString(), {.px = 60, .weight = QFont::DemiBold});
    m_day->setObjectName(QStringLiteral("dayNumber"));
    m_day->setContentsMargins(0, 10, 0, 0);
    top->addWidget(m_day, 0, Qt::AlignBottom);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addStretch(1);
    m_yearMonth = Theme::label(QString());
    m_yearMonth->setObjectName(QStringLiteral("yearMonth"));
    m_lunar = Theme::label(QString(), {.px = 12, .color = Theme::textMuted});
    m_lunar->setObjectName(QStringLiteral("lunarLine"));
    lines->addWidget(m_yearMonth);
    lines->addWidget(m_lunar);
    lines->addSpacing(12);
    top->addLayout(lines);
    top->addStretch(1);
    column->addLayout(top);

    column->addSpacing(15);
    auto *rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background: #333333;"));
    column->addWidget(rule);
    column->addSpacing(20);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("dayScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content take the viewport's width, so the cards can flow over several columns as
    // the panel widens.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto *content = new QWidget;
    content->setStyleSheet(QStringLiteral("background: transparent;"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_closed = Theme::label(QString());
    m_closed->setObjectName(QStringLiteral("closedNote"));
    m_closed->setText(QStringLiteral("本日未开放档期"));
    m_closed->setContentsMargins(0, 0, 0, 10);
    body->addWidget(m_closed);

    auto *countRow = new QWidget;
    // One card wide, however wide the panel is: the stretch in this row then pushes the export
    // link to the card's right edge, not the panel's.
    countRow->setFixedWidth(PlanDetailItem::kWidth);
    auto *counts = new QHBoxLayout(countRow);
    counts->setContentsMargins(0, 0, 0, 0);
    counts->setSpacing(0);
    m_count = Theme::label(QString());
    m_count->setObjectName(QStringLiteral("planCount"));
    counts->addWidget(m_count, 0, Qt::AlignBottom);
    counts->addSpacing(10);
    m_limitGroup = new QWidget;
    m_limitGroup->setObjectName(QStringLiteral("limitGroup"));
    auto *limit = new QHBoxLayout(m_limitGroup);
    limit->setContentsMargins(0, 0, 0, 0);
    limit->setSpacing(3);
    m_limit = Theme::label(QString(), {.px = 12, .color = Theme::textMuted});
    limit->addWidget(m_limit);
    auto *info = new IconButton(ScheduleGlyphs::info(), 12);
    info->setTint(Theme::textMuted, Theme::textMuted);
    info->setHoverFill(Qt::transparent);
    info->setFixedSize(14, 14);
    // The mouse passes through the icon to m_limitGroup, whose tooltip therefore also shows over
    // the icon.
    info->setAttribute(Qt::WA_TransparentForMouseEvents);
    limit->addWidget(info);
    counts->addWidget(m_limitGroup, 0, Qt::AlignBottom);
    counts->addStretch(1);
    m_export = new TextButton(QStringLiteral("导出EXCEL"), TextButton::Tone::Accent);
    m_export->setObjectName(QStringLiteral("exportDay"));
    m_export->setPixelSize(12);
    m_export->setUnderline(TextButton::Underline::OnHover);
    m_export->setCursor(Qt::PointingHandCursor);
    counts->addWidget(m_export, 0, Qt::AlignBottom);
    body->addWidget(countRow);
    body->addSpacing(10);

    m_cardsBox = new QWidget;
    m_cards = new FlowLayout(m_cardsBox, 15, 15);
    body->addWidget(m_cardsBox);
    body->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);
    column->addSpacing(20);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *settings = new IconButton(KitIcon::fromFont(IconNames::shezhi), 18);
    settings->setObjectName(QStringLiteral("daySettings"));
    settings->setFixedSize(36, 36);
    settings->setHoverFill(Theme::hoverOverlay);
    settings->setToolTip(QStringLiteral("本日设置"));
    m_settings = settings;
    buttons->addWidget(settings);
    m_add = new FilledButton(QStringLiteral("+  添加计划"));
    m_add->setObjectName(QStringLiteral("addPlan"));
    m_add->setFont(Theme::font(14, QFont::DemiBold));
    m_add->setFixedSize(120, 36);
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    column->addLayout(buttons);

    QPointer<ScheduleController> c = controller;
    connect(m_export, &TextButton::clicked, this, [c] {
        // The plans are fetched again on the click, so the export does not depend on the cards or
        // on when refresh() last ran.
        if (c)
            c->exportExcelByDay(c->plansOf(c->current()));
    });
    connect(settings, &QAbstractButton::clicked, this, [c] {
        if (c)
            ScheduleDaySettingDialog::open(c->current(), c);
    });
    connect(m_add, &QPushButton::clicked, this, &CurrentDayPanel::addPlan);
    // Fills the labels made empty above; with a null controller they stay empty.
    refresh();
}

QSize CurrentDayPanel::sizeFor(const QSize &window)
{
    // A window of 1920 x 1080 gives 670 x 940. At 1440 the difference is 190, so the width stays
    // at 286; it starts to grow once the window is wider than 1536.
    return {std::max(kMinWidth, window.width() - 1250), window.height() - 140};
}

QString CurrentDayPanel::lunarLine(int lunarMonth, int lunarDay)
{
    // A leap month reads as the month it repeats.
    return QStringLiteral("农历") + LunarUtil::lunarMonthName(lunarMonth, 0) + LunarUtil::lunarDayName(lunarDay);
}

QString CurrentDayPanel::lunarText() const
{
    return m_lunar->text();
}

void CurrentDayPanel::refresh()
{
    if (!m_controller)
        return;
    const ScheduleController &c = *m_controller;
    const DateModel &day = c.current();
    m_day->setText(QString::number(day.day));
    m_yearMonth->setText(QStringLiteral("%1年%2月").arg(day.year).arg(day.month));
    // Element 1 is the lunar month and 2 the lunar day. Months count from 1, so a 0 means the
    // model came without its lunar date, which is then worked out from the calendar date.
    const LunarDate lunar = day.lunarDate[1] != 0 ? day.lunarDate : DateModel::fromDate(day.date()).lunarDate;
    m_lunar->setText(lunarLine(lunar[1], lunar[2]));

    const bool open = c.isOpen(day);
    const QList<Plan> plans = c.plansOf(day);
    // A closed day still lists and exports the plans it has; what it loses is the limit and the
    // add button. A full day keeps the button enabled, and addPlan() answers the click with a
    // message.
    m_closed->setVisible(!open);
    m_count->setText(plans.isEmpty() ? QStringLiteral("本日暂无计划")
                                     : QStringLiteral("本日计划 ") + QString::number(plans.size()));
    const qint64 limit = c.getCurrentPlanLimit();
    m_limitGroup->setVisible(open);
    m_limit->setText(QStringLiteral("饱和数量 ") + QString::number(limit));
    m_limitGroup->setToolTip(QStringLiteral("本日最多可创建") + QString::number(limit) +
                             QStringLiteral("个计划，若需增/减饱和量，可在档期设置中调整"));
    m_export->setVisible(!plans.isEmpty());
    m_add->setEnabled(open);

    const QString key = cardsKey(plans);
    // The labels above are written on each call, the cards only past this point. On the first call
    // m_cardsKey is empty, which equals the key of a day without plans, so such a day makes no
    // cards.
    if (key == m_cardsKey)
        return;
    m_cardsKey = key;
    // Cards take the day's plans in place and stay, hidden, when a day has
    // fewer: only cards never made before are made.
    QList<PlanDetailItem *> all;
    // The cast relies on this layout holding nothing but the PlanDetailItem widgets added below.
    // The count includes hidden cards, which are free for reuse.
    for (int i = 0; i < m_cards->count(); ++i)
        all << static_cast<PlanDetailItem *>(m_cards->itemAt(i)->widget());
    // With 2 cards and 3 plans, two cards are refilled and a third is made. If the next day has 1
    // plan, the first card is refilled and the other two are hidden. The show() is needed because
    // a reused card may have been hidden by an earlier day.
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (i < all.size()) {
            all.at(i)->setPlan(plans.at(i));
            all.at(i)->show();
        } else {
            m_cards->addWidget(new PlanDetailItem(plans.at(i), m_cardsBox));
        }
    }
    for (qsizetype i = plans.size(); i < all.size(); ++i)
        all.at(i)->hide();
    // Cards may have changed size or visibility, so the layout must drop the geometry it has
    // cached.
    m_cards->invalidate();
}

QList<PlanDetailItem *> CurrentDayPanel::cards() const
{
    QList<PlanDetailItem *> out;
    for (int i = 0; i < m_cards->count(); ++i) {
        auto *card = qobject_cast<PlanDetailItem *>(m_cards->itemAt(i)->widget());
        // Leaves out the spare cards that refresh() hid. isVisible() would not do, as it is also
        // false for a card in use while the panel itself is off screen.
        if (card && !card->isHidden())
            out << card;
    }
    return out;
}

QAbstractButton *CurrentDayPanel::exportLink() const
{
    return m_export;
}

void CurrentDayPanel::addPlan()
{
    if (!m_controller)
        return;
    const DateModel day = m_controller->current();
    // Catches the full day, which leaves the button enabled. A closed day does not get here by a
    // click, since refresh() disables the button for it.
    if (!m_controller->isAble(day)) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("本日计划已饱和")});
        return;
    }
    PlanEditDialog::open({.day = day});
}
