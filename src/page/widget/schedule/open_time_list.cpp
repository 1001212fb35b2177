/*
 * Shows a list of time slots as rows with edit and remove buttons, plus a button that adds a slot.
 * The list belongs to the caller and is reached through an accessor, which is called anew for each
 * operation. Adding and editing wait for a dialog, then let OpenTimeRules change the list or
 * refuse. After a change the rows are rebuilt and `changed` is emitted; a refusal is shown in an
 * info bar and leaves the rows as they were.
 */
#include "page/widget/schedule/open_time_list.h"

#include "controller/schedule/open_time_rules.h"
#include "page/widget/custom/icon_button.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/navigation/view_util.h"
#include "page/widget/project/project_glyphs.h"
#include "page/widget/schedule/create_open_time_dialog.h"
#include "page/widget/schedule/schedule_glyphs.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

OpenTimeList::OpenTimeList(Access slotList, QWidget *parent)
    : QWidget(parent)
    , m_slotList(std::move(slotList))
{
    setObjectName(QStringLiteral("openTimeList"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(8);
    column->addLayout(m_rows);
    auto *addButton = new TextButton(QStringLiteral("+ 添加自定义场次"), TextButton::Tone::Accent);
    addButton->setObjectName(QStringLiteral("addOpenTime"));
    addButton->setCursor(Qt::PointingHandCursor);
    column->addWidget(addButton, 0, Qt::AlignLeft);
    connect(addButton, &TextButton::clicked, this, [this] { add(); });
    refresh();
}

QString OpenTimeList::limitText(qint64 limit)
{
    return QStringLiteral("计划饱和量 ") + QString::number(limit) + QStringLiteral(" 个");
}

void OpenTimeList::refresh()
{
    // A click on a row's bin leads here while that button is still handling the click, so the rows
    // are hidden now and deleted later.
    for (QWidget *w : std::as_const(m_rowWidgets)) {
        w->hide();
        w->deleteLater();
    }
    m_rowWidgets.clear();
    // No accessor, a null pointer and an unset optional all give no rows, the same as an empty
    // list.
    const std::optional<QList<OpenTime>> *list = m_slotList ? m_slotList() : nullptr;
    if (!list || !*list)
        return;
    QPointer<OpenTimeList> self(this);
    for (const OpenTime &slot : **list) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("openTimeRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(
            QStringLiteral("#openTimeRow { background: %1; border-radius: 4px; }").arg(Theme::css(Theme::surface)));
        row->setFixedHeight(40);
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(12, 0, 6, 0);
        layout->setSpacing(10);
        auto *icon = new IconButton(ProjectGlyphs::clock(), 14);
        icon->setTint(Theme::accent, Theme::accent);
        icon->setHoverFill(Qt::transparent);
        // The clock is decoration, so mouse events pass through it although it is a button type.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        icon->setFixedSize(16, 16);
        layout->addWidget(icon);
        auto *range = new QLabel(OpenTimeRules::rangeText(slot));
        range->setObjectName(QStringLiteral("openTimeRange"));
        range->setFont(Theme::font(14));
        layout->addWidget(range);
        layout->addSpacing(10);
        layout->addWidget(Theme::label(limitText(slot.planLimit), {.px = 12, .color = Theme::textMuted}));
        layout->addStretch(1);
        auto *pencil = new IconButton(ScheduleGlyphs::pencil(), 14);
        pencil->setObjectName(QStringLiteral("editOpenTime"));
        pencil->setFixedSize(28, 28);
        layout->addWidget(pencil);
        auto *bin = new IconButton(ScheduleGlyphs::bin(), 14);
        bin->setObjectName(QStringLiteral("removeOpenTime"));
        bin->setFixedSize(28, 28);
        layout->addWidget(bin);
        // The slot is captured by value, since a reference into the list would dangle once the
        // list changes. The row has no index; the slot itself tells edit and remove which entry is
        // meant.
        connect(pencil, &QAbstractButton::clicked, this, [self, slot] {
            if (self)
                self->edit(slot);
        });
        connect(bin, &QAbstractButton::clicked, this, [self, slot] {
            if (self)
                self->remove(slot);
        });
        m_rows->addWidget(row);
        m_rowWidgets << row;
    }
}

QCoro::Task<> OpenTimeList::add()
{
    QPointer<OpenTimeList> self(this);
    std::optional<OpenTime> last;
    // The last slot in the list, if there is one, lets the dialog work out its starting values.
    if (const auto *list = m_slotList(); list && *list && !(*list)->isEmpty())
        last = (*list)->constLast();
    const std::optional<OpenTime> slot = co_await CreateOpenTimeDialog::open(last, std::nullopt);
    // The widget may be gone after the wait, and a closed dialog gives no slot; both end here
    // without a change.
    if (!self || !slot)
        co_return;
    // Asked for again after the wait, because the caller's list may have been replaced or dropped
    // while the dialog was open.
    std::optional<QList<OpenTime>> *list = m_slotList();
    if (!list)
        co_return;
    const QString refusal = OpenTimeRules::add(*list, *slot);
    if (!refusal.isEmpty()) {
        ViewUtil::showInfoBar(self, {.title = refusal});
        co_return;
    }
    // The rows are rebuilt first, so receivers of `changed` find them matching the list.
    refresh();
    Q_EMIT changed();
}

// `slot` is taken by value because the coroutine outlives the call: the row whose button holds the
// original may be deleted while the dialog is open.
QCoro::Task<> OpenTimeList::edit(OpenTime slot)
{
    QPointer<OpenTimeList> self(this);
    std::optional<OpenTime> last;
    if (const auto *list = m_slotList(); list && *list && !(*list)->isEmpty())
        last = (*list)->constLast();
    const std::optional<OpenTime> edited = co_await CreateOpenTimeDialog::open(last, slot);
    if (!self || !edited)
        co_return;
    std::optional<QList<OpenTime>> *list = m_slotList();
    if (!list)
        co_return;
    // The old slot goes along with the new one to identify the entry to replace.
    const QString refusal = OpenTimeRules::edit(*list, slot, *edited);
    if (!refusal.isEmpty()) {
        ViewUtil::showInfoBar(self, {.title = refusal});
        co_return;
    }
    refresh();
    Q_EMIT changed();
}

// The reference points to the copy held by the bin's click handler, not into the list, so it stays
// valid while the entry is removed. Unlike add and edit, there is no dialog and no refusal.
void OpenTimeList::remove(const OpenTime &slot)
{
    if (std::optional<QList<OpenTime>> *list = m_slotList()) {
        OpenTimeRules::remove(*list, slot);
        refresh();
        Q_EMIT changed();
    }
}
