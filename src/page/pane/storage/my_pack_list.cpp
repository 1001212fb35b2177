/*
 * Lists the storage packs as rows, with a controller held just while the list is on screen. Being
 * shown acquires the controller and being hidden or destroyed releases it; in between, each change
 * signal rebuilds all rows from scratch. Every rebuild also arms a one-shot timer for the nearest
 * expiry, so a pack turns to its expired look without any change from the controller.
 */
#include "page/pane/storage/my_pack_list.h"

#include "controller/controller_registry.h"
#include "controller/storage/storage_controller.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/storage/storage_renewal_dialog.h"
#include "platform/clock.h"
#include "utils/common_util.h"
#include "utils/date_format_util.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Pack sizes come in GB and are formatted from KB: 2 GB becomes 2,097,152.
constexpr qint64 kKbPerGb = 1024 * 1024;
constexpr qint64 kDayMs = 24LL * 3600 * 1000;
constexpr int kActionWidth = 64;
const QColor kExpired(0xFF, 0x4D, 0x4F);

// "续期": outlined in the accent.
QPushButton *renewButton(QWidget *parent)
{
    auto *b = new QPushButton(QStringLiteral("续期"), parent);
    b->setObjectName(QStringLiteral("renewButton"));
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(kActionWidth, 30);
    b->setFont(Theme::font(13));
    // The accent fills %1 in both text and border. The hover colour is a green with alpha 0x1F,
    // about 12 percent.
    b->setStyleSheet(QStringLiteral("QPushButton#renewButton { color: %1; background: transparent; border: 1px solid "
                                    "%1; border-radius: 4px; }"
                                    "QPushButton#renewButton:hover { background: %2; }")
                         .arg(Theme::css(Theme::accent), Theme::css(QColor(0x00, 0xE6, 0x4B, 0x1F))));
    return b;
}

} // namespace

MyPackList::MyPackList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("myPackList"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(kRowGap);
    // The timer comes from the same Clock whose nowMs() rebuild() uses to work out the wait.
    m_expiry = Clock::instance().createTimer(this);
    m_expiry->setSingleShot(true);
    connect(m_expiry, &Timer::timeout, this, &MyPackList::rebuild);
}

MyPackList::~MyPackList()
{
    // Needed here because hideEvent() is no longer dispatched to this class once the base
    // destructor runs.
    release();
}

// Spontaneous events come from the window system, such as restoring a minimised window; they
// neither start nor end a showing.
void MyPackList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        acquire();
}

void MyPackList::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen (another pane, the page closing) ends this showing;
    // the window's own minimising does not.
    if (!event->spontaneous() && !isVisibleTo(window()))
        release();
}

// Does nothing when a controller is already held, so repeated show events are harmless.
void MyPackList::acquire()
{
    if (m_controller)
        return;
    auto *made = ControllerRegistry::instance().put(std::make_unique<StorageController>(this));
    m_controller = made;
    connect(made, &Controller::changed, this, &MyPackList::rebuild);
    rebuild();
}

// The member is cleared and the signals are cut before the registry is touched, so removing the
// controller cannot lead back into rebuild().
void MyPackList::release()
{
    if (!m_controller)
        return;
    StorageController *mine = m_controller;
    m_controller = nullptr;
    disconnect(mine, nullptr, this, nullptr);
    auto &registry = ControllerRegistry::instance();
    // The registry's entry is removed just when it is still this controller and was made for this
    // list; one registered by another owner stays.
    if (registry.find<StorageController>() == mine && mine->context() == this)
        registry.remove<StorageController>();
}

// Title, capacity, validity and actions share the width 2:2:2:1, so the columns line up from row
// to row. An expired pack gets a delete button and no date; both kinds can be renewed.
QWidget *MyPackList::buildRow(qint64 myPackId, const QString &title, qint64 gb, qint64 endTime, bool expired)
{
    auto *row = new QWidget(this);
    row->setObjectName(QStringLiteral("packRow"));
    row->setFixedHeight(kRowHeight);
    row->setAttribute(Qt::WA_StyledBackground);
    // The selector names the row, so its background and radius are not inherited by the labels and
    // buttons inside.
    row->setStyleSheet(
        QStringLiteral("QWidget#packRow { background: %1; border-radius: 8px; }").arg(Theme::css(Theme::surface)));
    auto *cells = new QHBoxLayout(row);
    cells->setContentsMargins(24, 0, 24, 0);
    cells->setSpacing(12);
    auto *name = Theme::label(title, {.px = 15}, row);
    name->setObjectName(QStringLiteral("packTitle"));
    cells->addWidget(name, 2);
    cells->addWidget(Theme::label(QStringLiteral("容量：") + CommonUtil::getStorageSize(gb * kKbPerGb),
                                  {.color = Theme::textSecondary}, row),
                     2);
    QLabel *validity = expired ? Theme::label(QStringLiteral("已过期"), {.color = kExpired}, row)
                               : Theme::label(QStringLiteral("有效期至：") + DateFormatUtil::formatSimple(endTime),
                                              {.color = Theme::textMuted}, row);
    validity->setObjectName(QStringLiteral("packValidity"));
    cells->addWidget(validity, 2);

    auto *actions = new QWidget(row);
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(8);
    actionRow->addStretch(1);
    if (expired) {
        auto *remove = new TextButton(QStringLiteral("删除"), TextButton::Tone::Muted, actions);
        remove->setObjectName(QStringLiteral("deleteButton"));
        remove->setCursor(Qt::PointingHandCursor);
        remove->setFixedWidth(kActionWidth);
        // Captures the id, not the pack, and checks the controller at the time of the click, since
        // the list may have released it by then.
        connect(remove, &QAbstractButton::clicked, this, [this, myPackId] {
            if (m_controller)
                m_controller->deletePack(myPackId);
        });
        actionRow->addWidget(remove);
    } else {
        actionRow->addSpacing(kActionWidth); // the rows' "续期" line up
    }
    QPushButton *renew = renewButton(actions);
    connect(renew, &QPushButton::clicked, this, [myPackId] { StorageRenewalDialog::open(myPackId); });
    actionRow->addWidget(renew);
    cells->addWidget(actions, 1);
    return row;
}

void MyPackList::rebuild()
{
    for (QWidget *row : std::as_const(m_rows)) {
        m_column->removeWidget(row);
        row->hide();
        // Deletion is deferred because a rebuild can be set off by a click on a button in this
        // very row, which must survive until its signal has returned.
        row->deleteLater();
    }
    m_rows.clear();
    m_expiry->stop();
    // Without a controller the list counts as empty, so the old rows just disappear.
    const QList<MyStoragePack> packs = m_controller ? m_controller->packs() : QList<MyStoragePack>();
    const qint64 now = Clock::instance().nowMs();
    qint64 nextExpiry = 0;
    for (const MyStoragePack &p : packs) {
        const bool expired = StorageController::isExpired(p);
        // Zero means no end found yet. With packs that are expired, ending in five days and ending
        // in two, the one ending in two is kept.
        if (!expired && (nextExpiry == 0 || p.endTime < nextExpiry))
            nextExpiry = p.endTime;
        QWidget *row = buildRow(p.id, p.pack.title, p.pack.storage, p.endTime, expired);
        m_column->addWidget(row);
        m_rows.append(row);
    }
    if (nextExpiry > 0) {
        // Looked at again at least daily: a timer cannot wait for months.
        m_expiry->start(std::chrono::milliseconds(std::clamp<qint64>(nextExpiry - now + 1, 1, kDayMs)));
    }
    // Nothing at all while none is held: not even the gap above the rows.
    m_column->setContentsMargins(0, m_rows.isEmpty() ? 0 : 40, 0, 0);
    // Children added to a parent that is already visible stay hidden until shown.
    for (QWidget *row : std::as_const(m_rows))
        row->show();
}
