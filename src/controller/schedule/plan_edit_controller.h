#pragma once

#include "controller/controller.h"
#include "custom_calendar/model/date_model.h"
#include "model/combo.h"
#include "model/plan.h"
#include "model/result.h"
#include "model/schedule.h"

#include <QCoroTask>
#include <QList>

#include <optional>

struct PlanForm; // the save's body, known to the service and this controller

// The plan dialog's values and rules: a new plan on a day, an existing plan
// by id, or a plan made from a reservation by its id. On a day booked in
// slots it marks the full ones, puts a new plan into the first free slot and
// keeps the time inside the chosen slot.
class PlanEditController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanEditController)
public:
    struct Input
    {
        std::optional<qint64> reservationId;
        std::optional<qint64> id;
        std::optional<DateModel> day;
    };

    static constexpr int kNameMaxLength = 30;
    static constexpr int kMobileMaxLength = 20;
    static constexpr int kAddressMaxLength = 50;
    static constexpr int kRemarkMaxLength = 50;
    static constexpr int kDefaultHour = 9;

    explicit PlanEditController(Input input, QObject *parent = nullptr);

    [[nodiscard]] const Input &input() const { return m_input; }
    [[nodiscard]] bool isEditing() const { return m_input.id.has_value(); }

    // Fills the form (see the opening rules); completes when done.
    QCoro::Task<> init();
    // The day setting in force on the day of `dayTime` and, under slots, the
    // day's plans and the chosen slot. The latest call decides.
    QCoro::Task<> loadSetting(qint64 dayTime);

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const QString &mobile() const { return m_mobile; }
    [[nodiscard]] const QString &address() const { return m_address; }
    [[nodiscard]] const QString &remark() const { return m_remark; }
    [[nodiscard]] const std::optional<qint64> &time() const { return m_time; }
    [[nodiscard]] const std::optional<ComboSimple> &combo() const { return m_combo; }
    [[nodiscard]] const std::optional<qint64> &price() const { return m_price; }
    // Changes whenever the price was set other than by typing (a load, a package).
    [[nodiscard]] int priceRevision() const { return m_priceRevision; }
    [[nodiscard]] qint64 payStatus() const { return m_payStatus; }
    [[nodiscard]] const std::optional<ScheduleDay> &daySetting() const { return m_daySetting; }
    [[nodiscard]] const QList<Plan> &dayPlans() const { return m_dayPlans; }
    [[nodiscard]] const std::optional<OpenTime> &slot() const { return m_slot; }
    [[nodiscard]] const std::optional<qint64> &savedTime() const { return m_savedTime; }
    // The plan being edited could not be loaded: saving would overwrite it
    // with an empty form, so it is refused.
    [[nodiscard]] bool loadFailed() const { return m_loadFailed; }
    [[nodiscard]] bool isInitialized() const { return m_initialized; }

    // The slots shown: the day is booked in slots and has some.
    [[nodiscard]] QList<OpenTime> slotList() const;
    // Full and not the edited plan's own slot: shown with "满", not to be picked.
    [[nodiscard]] bool isBlocked(const OpenTime &slot) const;

    // Typing stores the text at once.
    void setName(const QString &text) { m_name = text; }
    void setMobile(const QString &text) { m_mobile = text; }
    void setAddress(const QString &text) { m_address = text; }
    void setRemark(const QString &text) { m_remark = text; }
    // The price box's text; the refusal, empty when the text is a price.
    QString setPriceText(const QString &text);
    void setPayStatus(qint64 status);
    // The new date at the old clock time; then the new day's setting.
    void pickDate(const QDate &date);
    // "当前场次已饱和" for a blocked slot (nothing changes); else it is
    // chosen and the time moves to its start.
    QString pickSlot(const OpenTime &slot);
    void pickTime(const QTime &time);
    void pickCombo(const Combo &combo);

    // Why the form cannot be saved, per field (empty when fine).
    [[nodiscard]] QString nameError() const;
    [[nodiscard]] QString mobileError() const;
    [[nodiscard]] QString priceError() const { return m_priceError; }
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] PlanForm form() const;
    // Sends the form; the back end's whole answer.
    QCoro::Task<Result<Plan>> savePlan();

private:
    void setPrice(std::optional<qint64> fen);

    Input m_input;
    QString m_name;
    QString m_mobile;
    QString m_address;
    QString m_remark;
    std::optional<qint64> m_time;
    std::optional<ComboSimple> m_combo;
    std::optional<qint64> m_price;
    QString m_priceError;
    int m_priceRevision = 0;
    qint64 m_payStatus = 0;
    std::optional<ScheduleDay> m_daySetting;
    QList<Plan> m_dayPlans;
    std::optional<OpenTime> m_slot;
    std::optional<qint64> m_savedTime;
    bool m_loadFailed = false;
    bool m_initialized = false;
    quint64 m_settingTicket = 0;
};
