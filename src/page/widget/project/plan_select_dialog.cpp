#include "page/widget/project/plan_select_dialog.h"

#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/my_date_picker.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/plan_row.h"
#include "page/widget/project/project_glyphs.h"
#include "platform/clock.h"
#include "service/schedule_service.h"
#include "widget/theme.h"

#include <QDateTime>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A kit icon as a small fixed widget.
class GlyphLabel final : public QWidget
{
public:
    GlyphLabel(KitIcon icon, int px, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(px, px);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        m_icon.paint(p, QRectF(rect()), Theme::textSecondary);
    }

private:
    KitIcon m_icon;
};

qint64 midnightMs(const QDate &day)
{
    return QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
}

} // namespace

PlanSelectDialog::PlanSelectDialog(std::optional<Plan> plan, QWidget *parent)
    : QWidget(parent)
    , m_given(std::move(plan))
    , m_picker(new MyDatePicker)
    , m_ring(new ProgressRing(nullptr, 32, 4))
    , m_empty(new QLabel(QStringLiteral("本日暂无计划")))
    , m_count(new QLabel)
    , m_scroll(new QScrollArea)
    , m_list(new QWidget)
    , m_listColumn(new QVBoxLayout(m_list))
    , m_confirm(new FilledButton(QStringLiteral("确定")))
{
    setObjectName(QStringLiteral("planSelectDialog"));
    setFixedHeight(kBodyHeight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 20);
    column->setSpacing(12);

    auto *dateRow = new QHBoxLayout;
    dateRow->setSpacing(8);
    dateRow->addWidget(new GlyphLabel(ProjectGlyphs::calendar(), 16));
    m_picker->setFixedHeight(36);
    m_picker->setOnChanged([self = QPointer<PlanSelectDialog>(this)](const QDateTime &date) {
        if (self)
            self->changeDay(date.date());
    });
    dateRow->addWidget(m_picker, 1);
    dateRow->addWidget(new GlyphLabel(KitGlyphs::chevron(KitGlyphs::Direction::Down), 12));
    column->addLayout(dateRow);

    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_empty->setObjectName(QStringLiteral("noPlans"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setFont(Theme::font(14));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)));
    column->addWidget(m_empty, 1);
    m_count->setObjectName(QStringLiteral("planCount"));
    m_count->setFont(Theme::font(13));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::css(Theme::textMuted)));
    column->addWidget(m_count);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listColumn->setContentsMargins(0, 0, 8, 0);
    m_listColumn->setSpacing(10);
    m_listColumn->addStretch(1);
    m_scroll->setWidget(m_list);
    // The rows sit on the dialog's own surface (setWidget turned the fill on).
    m_scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    column->addWidget(m_scroll, 1);

    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setFixedHeight(38);
    m_confirm->setFont(Theme::font(15, QFont::Medium));
    connect(m_confirm, &QPushButton::clicked, this, &PlanSelectDialog::confirm);
    column->addWidget(m_confirm);

    rebuild();
    loadPlans();
}

PlanSelectDialog::~PlanSelectDialog() = default;

QCoro::Task<> PlanSelectDialog::changeDay(QDate day)
{
    m_day = day;
    co_await loadPlans();
}

QCoro::Task<> PlanSelectDialog::loadPlans()
{
    m_loading = true;
    if (!m_day)
        m_day = m_given ? QDateTime::fromMSecsSinceEpoch(m_given->time).date() : Clock::instance().now().date();
    const quint64 ticket = ++m_ticket;
    rebuild();
    QPointer<PlanSelectDialog> self(this);
    QList<Plan> plans = co_await ScheduleService::getPlanListByDay(midnightMs(*m_day));
    // Gone, or another day was asked for meanwhile: that reply is not this day's.
    if (!self || ticket != self->m_ticket)
        co_return;
    self->m_plans = std::move(plans);
    if (self->m_given) {
        for (const Plan &plan : std::as_const(self->m_plans)) {
            if (plan.id == self->m_given->id)
                self->m_selected = plan;
        }
    }
    self->m_loading = false;
    self->rebuildRows();
    self->rebuild();
}

void PlanSelectDialog::tapPlan(const Plan &plan)
{
    if (plan.project) {
        ViewUtil::showInfoBar(
            this, {.title = QStringLiteral("该计划已有关联的项目"), .severity = ViewUtil::Severity::Warning});
        return;
    }
    if (plan.status == 2) {
        ViewUtil::showInfoBar(this, {.title = QStringLiteral("该计划已结束"), .severity = ViewUtil::Severity::Warning});
        return;
    }
    if (m_selected && m_selected->id == plan.id)
        m_selected.reset();
    else
        m_selected = plan;
    for (PlanRow *row : std::as_const(m_rows))
        row->setSelected(m_selected && m_selected->id == row->plan().id);
}

void PlanSelectDialog::confirm()
{
    CommonDialog::closeOf(this, m_selected ? QVariant::fromValue(*m_selected) : QVariant());
}

void PlanSelectDialog::rebuildRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    for (const Plan &plan : std::as_const(m_plans)) {
        auto *row = new PlanRow(plan, m_list);
        row->setSelected(m_selected && m_selected->id == plan.id);
        connect(row, &PlanRow::clicked, this, &PlanSelectDialog::tapPlan);
        m_listColumn->insertWidget(m_listColumn->count() - 1, row);
        m_rows.append(row);
    }
}

void PlanSelectDialog::rebuild()
{
    if (m_day)
        m_picker->setSelected(QDateTime(*m_day, QTime(0, 0)));
    const bool hasPlans = !m_loading && !m_plans.isEmpty();
    m_ring->setVisible(m_loading);
    m_empty->setVisible(!m_loading && m_plans.isEmpty());
    m_count->setVisible(hasPlans);
    m_count->setText(
        QStringLiteral("本日共%1个计划（仅可绑定状态为「待拍摄」或「已拍摄」的计划）").arg(m_plans.size()));
    m_scroll->setVisible(hasPlans);
    m_confirm->setVisible(!m_plans.isEmpty());
}

QCoro::Task<std::optional<Plan>> PlanSelectDialog::open(std::optional<Plan> plan)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.title = QStringLiteral("选择档期计划");
    const RouteHandle route = CommonDialog::open(new CommonDialog(options, new PlanSelectDialog(std::move(plan))));
    const QVariant result = co_await route.result();
    if (result.metaType() != QMetaType::fromType<Plan>())
        co_return std::nullopt;
    co_return result.value<Plan>();
}
