#include "page/widget/home/msg_close_tips.h"

#include "controller/controller_registry.h"
#include "controller/home_controller.h"
#include "page/widget/custom/text_button.h"
#include "page/widget/home/msg_setting_dialog.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {
constexpr int kTintAlpha = 0x1F; // the accent at about 12 %
} // namespace

MsgCloseTips::MsgCloseTips(const QString &tip, QWidget *parent)
    : QWidget(parent)
    , m_home(ControllerRegistry::instance().find<HomeController>())
    , m_tip(Theme::label(tip, {.px = 13, .color = Theme::accent, .wrap = true}, this))
{
    setObjectName(QStringLiteral("msgCloseTips"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    row->addWidget(m_tip, 1);
    auto *link = new TextButton(QStringLiteral("前往设置"), TextButton::Tone::Accent, this);
    link->setObjectName(QStringLiteral("msgCloseTipsLink"));
    link->setUnderline(TextButton::Underline::Always);
    link->setPixelSize(13);
    row->addWidget(link);
    connect(link, &QAbstractButton::clicked, this, [] { MsgSettingDialog::open(); });

    if (m_home)
        connect(m_home, &Controller::changed, this, &MsgCloseTips::refresh);
    refresh();
}

QString MsgCloseTips::tip() const
{
    return m_tip->text();
}

bool MsgCloseTips::isWarning() const
{
    return !(m_home && m_home->mp() && m_home->mp()->isMsgOpen());
}

void MsgCloseTips::refresh()
{
    // Only hide, and only undo that hide: a strip never hidden here follows
    // the usual rules (shown with its parent), and a parentless one must not
    // be shown, or it would become a window of its own.
    if (!isWarning()) {
        hide();
    } else if (isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide)) {
        if (parentWidget())
            show();
        else
            setAttribute(Qt::WA_WState_ExplicitShowHide, false); // shown with its future parent
    }
}

void MsgCloseTips::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor tint = Theme::accent;
    tint.setAlpha(kTintAlpha);
    p.setBrush(tint);
    p.drawRoundedRect(QRectF(rect()), Theme::kRadius, Theme::kRadius);
}
