/*
 * Presents one switch backed by a controller, above a fixed list of what the reminders cover. A
 * click does not decide the switch's state: onSwitch() turns it into a request, and rebuild() sets
 * the switch from the controller whenever that reports a change. After a request has run, the home
 * controller's copy of the binding is reloaded too, so other views can follow.
 */
#include "page/widget/home/msg_setting_dialog.h"

#include "controller/home/msg_setting_controller.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/toggle_switch.h"
#include "page/widget/home/mp_qr_code.h"
#include "widget/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

struct Reminder
{
    QString title;
    QString desc;
};

// The list is built at the first call and shared afterwards; its order is the order on screen.
const QList<Reminder> &reminders()
{
    static const QList<Reminder> list{
        {QStringLiteral("预约提醒"), QStringLiteral("客户在小程序预约后，会通过微信消息及时通知您")},
        {QStringLiteral("选片提醒"), QStringLiteral("客户在小程序提交选片后，会通过微信消息及时通知您")},
        {QStringLiteral("其他提醒"), QStringLiteral("其他消息提醒，如：档期计划提醒等")},
    };
    return list;
}

// The small dot before each reminder's title.
class Dot final : public QWidget
{
public:
    explicit Dot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(6, 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::accent);
        p.drawEllipse(rect());
    }
};

} // namespace

MsgSettingDialog::MsgSettingDialog(QWidget *parent)
    : QWidget(parent)
    , m_controller(new MsgSettingController(this))
    , m_switch(new ToggleSwitch(this))
{
    setObjectName(QStringLiteral("msgSettingDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(32, 20, 32, 32);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(Theme::label(QStringLiteral("公众号消息提醒"), {.px = 15, .weight = QFont::Medium}, this));
    m_switch->setObjectName(QStringLiteral("msgSwitch"));
    row->addWidget(m_switch);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(Theme::label(QStringLiteral("开启后，可通过微信公众号接收以下消息提醒"),
                                   {.px = 13, .color = Theme::textMuted, .wrap = true}, this));
    column->addSpacing(16);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    // Each reminder takes three grid rows: title with dot, description, and an empty row at least
    // 16 high as a gap. The first uses rows 0 to 2, and the second starts at r = 3 with its
    // description in row 4.
    int r = 0;
    for (const Reminder &reminder : reminders()) {
        grid->addWidget(new Dot(this), r, 0, Qt::AlignCenter);
        grid->addWidget(Theme::label(reminder.title, {}, this), r, 1);
        grid->addWidget(Theme::label(reminder.desc, {.px = 13, .color = Theme::textMuted, .wrap = true}, this), r + 1,
                        1);
        grid->setRowMinimumHeight(r + 2, 16);
        r += 3;
    }
    // The text column takes the spare width, so the descriptions wrap late and the dots stay close
    // to their titles.
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    connect(m_switch, &ToggleSwitch::toggled, this,
            [this](bool requested) { onSwitch(QPointer<MsgSettingDialog>(this), requested); });
    // Listening starts before the load, and the rebuild shows the state known so far until the
    // load reports back.
    connect(m_controller, &Controller::changed, this, &MsgSettingDialog::rebuild);
    rebuild();
    loadMp();
}

RouteHandle MsgSettingDialog::open()
{
    CommonDialog::Options options;
    options.width = kWidth;
    options.height = kHeight;
    options.title = QStringLiteral("消息设置");
    return CommonDialog::open(new CommonDialog(options, new MsgSettingDialog));
}

QCoro::Task<> MsgSettingDialog::loadMp()
{
    return m_controller->loadMp();
}

QCoro::Task<> MsgSettingDialog::openMsg()
{
    return m_controller->openMsg();
}

QCoro::Task<> MsgSettingDialog::closeMsg()
{
    return m_controller->closeMsg();
}

const std::optional<PhotogMp> &MsgSettingDialog::mp() const
{
    return m_controller->mp();
}

bool MsgSettingDialog::isMsgOpen() const
{
    return m_controller->isMsgOpen();
}

// Static, with a guarded pointer, because the dialog can be destroyed while the coroutine is
// suspended; a member coroutine would be left with a dangling this. A request to switch on without
// a binding leads to the code, one with a binding to openMsg(), and a request to switch off to
// closeMsg().
QCoro::Task<> MsgSettingDialog::onSwitch(QPointer<MsgSettingDialog> self, bool requested)
{
    if (!self)
        co_return;
    if (requested && !self->mp()) {
        // Not bound yet: the binding code first, then see what the service says.
        const RouteHandle qr = MpQrCode::open();
        co_await qr.result();
        // The pointer is tested again because the wait lasts as long as the code stays open. This
        // load is not awaited, so the home reload below starts without waiting for it.
        if (self && Controller::isShown(self))
            self->loadMp();
    } else if (requested) {
        co_await self->openMsg();
    } else {
        co_await self->closeMsg();
    }
    // Needs no dialog, so it also runs when the dialog has closed during one of the waits above.
    MsgSettingController::reloadHomeMp();
}

void MsgSettingDialog::rebuild()
{
    m_switch->setChecked(isMsgOpen());
}
