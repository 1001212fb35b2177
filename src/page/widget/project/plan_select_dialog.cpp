/*
 * Lays out a day picker above the plans of that day and hands back the one that was chosen. The
 * day, the plans, the choice and the loading flag live in the controller, to which the dialog's
 * accessors and actions forward. Its plansLoaded signal recreates the row widgets, while its
 * changed signal only refreshes visibility, texts and row highlights. The static open() puts the
 * dialog inside a CommonDialog, waits for the route's result and turns it back into an optional
 * plan.
 */
#include "page/widget/project/plan_select_dialog.h"

#include "controller/project/plan_select_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/custom/date_picker_content_pop_up.h"
#include "page/widget/custom/kit_glyphs.h"
#include "page/widget/custom/kit_icon.h"
#include "page/widget/custom/my_date_picker.h"
#include "page/widget/custom/progress_ring.h"
#include "page/widget/project/plan_row.h"
#include "page/widget/project/project_glyphs.h"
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
        // Mouse events pass to whatever lies beneath, so the glyph is decoration and takes no
        // clicks.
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

} // namespace

// m_listColumn is built on m_list, so m_list has to stay declared before it in the class: members
// initialise in declaration order, not in the order written here.
PlanSelectDialog::PlanSelectDialog(std::optional<Plan> plan, QWidget *parent)
    : QWidget(parent)
    , m_controller(new PlanSelectController(this, std::move(plan)))
    , m_picker(new MyDatePicker)
    , m_ring(new ProgressRing(nullptr, 32, 4))
    , m_empty(Theme::label(QStringLiteral("本日暂无计划"), {.color = Theme::textMuted, .align = Qt::AlignCenter}))
    , m_count(Theme::label(QString(), {.px = 13, .color = Theme::textMuted, .wrap = true}))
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
    // The callback holds a QPointer, so a date reported after the dialog is gone is dropped.
    m_picker->setOnChanged([self = QPointer<PlanSelectDialog>(this)](const QDateTime &date) {
        if (self)
            self->changeDay(date.date());
    });
    dateRow->addWidget(m_picker, 1);
    dateRow->addWidget(new GlyphLabel(KitGlyphs::chevron(KitGlyphs::Direction::Down), 12));
    column->addLayout(dateRow);

    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_empty->setObjectName(QStringLiteral("noPlans"));
    column->addWidget(m_empty, 1);
    m_count->setObjectName(QStringLiteral("planCount"));
    column->addWidget(m_count);

    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listColumn->setContentsMargins(0, 0, 8, 0);
    m_listColumn->setSpacing(10);
    // The stretch keeps the rows at the top. It must remain the last item, because rebuildRows()
    // inserts in front of it.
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

    // Both signals are connected before loadPlans() starts, so nothing it reports is missed. The
    // rebuild() in between gives the widgets a consistent state before the first plans arrive.
    connect(m_controller, &PlanSelectController::plansLoaded, this, &PlanSelectDialog::rebuildRows);
    connect(m_controller, &Controller::changed, this, &PlanSelectDialog::rebuild);
    rebuild();
    // The returned task is dropped: a QCoro task starts at once and runs on without being awaited.
    loadPlans();
}

PlanSelectDialog::~PlanSelectDialog() = default;

QCoro::Task<> PlanSelectDialog::changeDay(QDate day)
{
    return m_controller->changeDay(day);
}

QCoro::Task<> PlanSelectDialog::loadPlans()
{
    return m_controller->loadPlans();
}

void PlanSelectDialog::tapPlan(const Plan &plan)
{
    m_controller->tapPlan(plan);
}

std::optional<QDate> PlanSelectDialog::day() const
{
    return m_controller->day();
}

const QList<Plan> &PlanSelectDialog::plans() const
{
    return m_controller->plans();
}

const std::optional<Plan> &PlanSelectDialog::selected() const
{
    return m_controller->selected();
}

bool PlanSelectDialog::isLoading() const
{
    return m_controller->isLoading();
}

// With no choice an invalid QVariant goes out, which open() turns into an empty optional.
void PlanSelectDialog::confirm()
{
    const std::optional<Plan> &chosen = m_controller->selected();
    CommonDialog::closeOf(this, chosen ? QVariant::fromValue(*chosen) : QVariant());
}

// Replaces every row. Deleting a widget also takes it out of its layout, so only the stretch is
// left when the new rows go in.
void PlanSelectDialog::rebuildRows()
{
    qDeleteAll(m_rows);
    m_rows.clear();
    const std::optional<Plan> &chosen = m_controller->selected();
    for (const Plan &plan : m_controller->plans()) {
        auto *row = new PlanRow(plan, m_list);
        // Rows are matched by id rather than by object, so a choice made before a reload is marked
        // again when a plan with that id returns.
        row->setSelected(chosen && chosen->id == plan.id);
        connect(row, &PlanRow::clicked, this, &PlanSelectDialog::tapPlan);
        // count() - 1 is the index of the stretch: the first row goes in at 0, the second at 1, so
        // the rows keep the order of plans().
        m_listColumn->insertWidget(m_listColumn->count() - 1, row);
        m_rows.append(row);
    }
}

// Brings the existing widgets in line with the controller without creating rows. While loading,
// the ring replaces the list; afterwards either the empty label shows, or the count together with
// the list.
void PlanSelectDialog::rebuild()
{
    const PlanSelectController &c = *m_controller;
    // With no day set, the picker keeps what it shows. Midnight is only filler, since the change
    // callback uses nothing but the date.
    if (c.day())
        m_picker->setSelected(QDateTime(*c.day(), QTime(0, 0)));
    const bool loading = c.isLoading();
    const bool hasPlans = !loading && !c.plans().isEmpty();
    m_ring->setVisible(loading);
    m_empty->setVisible(!loading && c.plans().isEmpty());
    m_count->setVisible(hasPlans);
    m_count->setText(
        QStringLiteral("本日共%1个计划（仅可绑定状态为「待拍摄」或「已拍摄」的计划）").arg(c.plans().size()));
    m_scroll->setVisible(hasPlans);
    // Unlike the list, the button does not look at the loading flag, so it stays up during a load
    // as long as the controller still holds plans.
    m_confirm->setVisible(!c.plans().isEmpty());
    const std::optional<Plan> &chosen = c.selected();
    for (PlanRow *row : std::as_const(m_rows))
        row->setSelected(chosen && chosen->id == row->plan().id);
}

// The given plan becomes the controller's initial one.
QCoro::Task<std::optional<Plan>> PlanSelectDialog::open(std::optional<Plan> plan)
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.title = QStringLiteral("选择档期计划");
    const RouteHandle route = CommonDialog::open(new CommonDialog(options, new PlanSelectDialog(std::move(plan))));
    const QVariant result = co_await route.result();
    // Only a result that holds exactly a Plan is unpacked; anything else, an invalid QVariant
    // included, counts as no choice.
    if (result.metaType() != QMetaType::fromType<Plan>())
        co_return std::nullopt;
    co_return result.value<Plan>();
}
