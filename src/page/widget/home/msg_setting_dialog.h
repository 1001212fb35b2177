#pragma once

#include "model/photog_mp.h"
#include "page/widget/navigation/navigator.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class MsgSettingController;
class ToggleSwitch;

// Turns the official account's message reminders on or off. The switch
// always shows what the service last said (`mp`): it flips only when a
// reload says so, never on the click alone.
class MsgSettingDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MsgSettingDialog)
public:
    static constexpr int kWidth = 528;
    static constexpr int kHeight = 500;

    explicit MsgSettingDialog(QWidget *parent = nullptr);

    // Shows it in its dialog frame.
    static RouteHandle open();

    // "/mp/info" into `mp` (absent on failure), then the view follows.
    QCoro::Task<> loadMp();
    QCoro::Task<> openMsg();
    QCoro::Task<> closeMsg();

    [[nodiscard]] const std::optional<PhotogMp> &mp() const;
    // Message push counts as on only with a binding whose msgOpen is 1.
    [[nodiscard]] bool isMsgOpen() const;
    [[nodiscard]] ToggleSwitch *msgSwitch() const { return m_switch; }

private:
    void rebuild();
    static QCoro::Task<> onSwitch(QPointer<MsgSettingDialog> self, bool requested);

    MsgSettingController *m_controller;
    ToggleSwitch *m_switch;
};
