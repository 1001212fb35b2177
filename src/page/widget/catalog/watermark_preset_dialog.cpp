/*
 * Builds the form that edits one kind's global watermark preset and runs the dialog around it. The
 * static open() registers the controller, shows the body in a frame, waits for the route to end
 * and then removes the controller. In between, edits go from the setting rows to the controller,
 * whose changed signal brings refresh() back to redraw the rows from its state. The body keeps no
 * copy of the preset itself, so what it shows comes from the controller.
 */
#include "page/widget/catalog/watermark_preset_dialog.h"

#include "controller/controller_registry.h"
#include "page/widget/catalog/watermark_section.h"
#include "page/widget/common/common_dialog.h"
#include "page/widget/custom/buttons.h"
#include "page/widget/navigation/navigator.h"
#include "widget/theme.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

WatermarkPresetBody::WatermarkPresetBody(GlobalWatermarkController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    // A null controller falls to the portfolio name; the rest of the class copes with null too,
    // showing an empty form.
    setObjectName(controller && controller->kind() == GlobalWatermarkController::Kind::Combo
                      ? QStringLiteral("comboPresets")
                      : QStringLiteral("portfolioPresets"));
    setMinimumHeight(300);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // The column is narrower than the dialog: centred, so "保存" is too, on
    // the dialog's own surface.
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);
    m_form = new QWidget;
    m_form->setMaximumWidth(700);
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(18);
    m_watermark = new WatermarkSettingRows(2, 18);
    // The getter lets the rows drop an opacity the controller already shows, so values that
    // refresh() writes do not come back as edits.
    m_watermark->sendTo(controller, &GlobalWatermarkController::shownOpacity);
    column->addWidget(m_watermark);
    column->addSpacing(60);
    auto *save = new FilledButton(QStringLiteral("保存"));
    save->setObjectName(QStringLiteral("savePresetButton"));
    save->setFixedSize(120, 36);
    column->addWidget(save, 0, Qt::AlignHCenter);
    column->addStretch(1);
    scroll->setWidget(m_form);
    // Must follow setWidget(), which turns the widget's background filling on; set earlier, it
    // would be undone and the form would cover the dialog's surface.
    m_form->setAutoFillBackground(false);

    connect(save, &QPushButton::clicked, this, [this] { this->save(); });
    if (m_controller)
        connect(m_controller, &Controller::changed, this, &WatermarkPresetBody::refresh);
    // Needed besides the connection: a reused controller may already hold its setting, and without
    // one this call hides the form until the first change arrives.
    refresh();
}

ToggleSwitch *WatermarkPresetBody::markSwitch() const
{
    return m_watermark->markSwitch();
}

WatermarkSection *WatermarkPresetBody::section() const
{
    return m_watermark->section();
}

void WatermarkPresetBody::refresh()
{
    if (!m_controller)
        return;
    const GlobalWatermarkController &c = *m_controller;
    // Visibility is set before the early return, so the form also disappears when there is no
    // setting to show.
    m_form->setVisible(c.setting().has_value());
    if (!c.setting())
        return;
    const auto &s = *c.setting();
    m_watermark->show(c.watermarkCheck(),
                      {.file = c.watermarkFile(),
                       .stored = s.watermark.value_or(QString()),
                       .fallback = c.defaultWatermark(),
                       .type = s.watermarkType ? std::optional<int>(int(*s.watermarkType)) : std::nullopt,
                       .opacity = c.shownOpacity()});
}

// Waits for the controller to save and closes the dialog only on success; after a failure it stays
// open.
QCoro::Task<> WatermarkPresetBody::save()
{
    // The body may be destroyed while the save is pending, so after the wait it is reached only
    // through this pointer.
    QPointer<WatermarkPresetBody> self(this);
    if (!m_controller)
        co_return;
    const bool saved = co_await m_controller->save();
    if (self && saved && Controller::isShown(self))
        if (Navigator *nav = Navigator::of(self))
            nav->popRouteOf(self);
}

QCoro::Task<> WatermarkPresetBody::open(GlobalWatermarkController::Kind kind)
{
    auto &registry = ControllerRegistry::instance();
    const bool port = kind == GlobalWatermarkController::Kind::Portfolio;
    // Registered without tag: a second opening reuses the first controller.
    GlobalWatermarkController *controller =
        port ? static_cast<GlobalWatermarkController *>(registry.put(std::make_unique<GlobalPortSettingController>()))
             : registry.put(std::make_unique<GlobalComboSettingController>());
    auto *body = new WatermarkPresetBody(controller);
    // A reused controller keeps the context it has; only one without any gets this body.
    if (!controller->context())
        controller->setContext(body);
    const QString title = port ? QStringLiteral("作品水印预设") : QStringLiteral("套系水印预设");
    const RouteHandle route = CommonDialog::open(new CommonDialog({.width = 760, .height = 400, .title = title}, body));
    // Holds the coroutine until the dialog has closed. Nothing after this touches the body, which
    // may be gone by then.
    co_await route.result();
    // Closing drops the edits: the next opening loads the preset afresh.
    if (port)
        ControllerRegistry::instance().remove<GlobalPortSettingController>();
    else
        ControllerRegistry::instance().remove<GlobalComboSettingController>();
}
