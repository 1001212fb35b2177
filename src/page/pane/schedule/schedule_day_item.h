#pragma once

#include "custom_calendar/widget/calendar_day_cell.h"
#include "model/plan.h"

#include <QCoroTask>
#include <QPointer>
#include <QStaticText>

class MenuFlyout;
class ScheduleController;

// A day of the schedule's month grid: whether the day is open (a hatch when
// it is not), its lunar label, its plans as chips and their count. A tap
// selects the day; a second tap within 300 ms starts a plan on it; the
// secondary tap opens the day's menu (open or close the day, add a plan, its
// own settings). Days of the neighbouring months stay empty and take no taps.
class ScheduleDayItem final : public CalendarDayCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScheduleDayItem)
public:
    static constexpr qint64 kDoubleTapMs = 300;
    static constexpr int kChipHeight = 17;
    static constexpr int kChipGap = 3;

    ScheduleDayItem(const DateModel &day, ScheduleController *controller, QWidget *parent = nullptr);
    ~ScheduleDayItem() override;

    void setDateModel(const DateModel &day) override;

    [[nodiscard]] const DateModel &dateModel() const { return m_day; }
    [[nodiscard]] bool isInShownMonth() const;
    [[nodiscard]] const QString &lunarLabel() const { return m_lunar; }
    [[nodiscard]] MenuFlyout *menu() const { return m_menu; }
    [[nodiscard]] int tapCount() const { return m_tapCount; }
    // The plan chips the cell showed when it was last painted.
    [[nodiscard]] int chipsShown() const
    {
        return m_content.valid && m_content.day == m_day ? int(m_content.chips.size()) : 0;
    }

    // A primary tap at the clock's "now", as a release on the cell does.
    void tap();
    // The secondary tap: selects the day and opens its menu at `pos`.
    void openMenu(const QPoint &pos);

    // Refuses ("本日档期未开放", "本日计划已饱和") or opens the plan dialog for the day.
    static void createPlan(QWidget *context, ScheduleController *controller, const DateModel &day);

    // The closed-day hatch on a w x h canvas: 10 px strokes from top right
    // to bottom left, 30 px apart; what falls outside is clipped by the caller.
    static void paintHatch(QPainter &p, const QSizeF &size);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Fonts
    {
        QFont number;
        QFont label;
        QFont chip;
        QFont badge;
        qreal numberAscent = 0;
        qreal numberDescent = 0;
        qreal labelAscent = 0;
    };
    struct ChipText
    {
        QStaticText name;
        QStaticText time;
        qreal timeWidth = 0;
        QColor color;
    };
    // What the cell draws of its day, laid out.
    struct Content
    {
        bool valid = false;
        DateModel day;
        bool today = false;
        QList<Plan> plans; // kept, so a new list of the day never shares its address
        qreal width = 0;
        QStaticText number;
        qreal numberWidth = 0;
        QStaticText lunar;
        QList<ChipText> chips;
        QStaticText count;
    };
    static const Fonts &fonts();
    const Content &content_(bool isToday, qreal width);
    QCoro::Task<> deleteOwnSetting(DateModel day);
    [[nodiscard]] int padding() const;
    [[nodiscard]] QRectF chipArea() const;
    [[nodiscard]] int chipContentHeight() const;

    DateModel m_day;
    QString m_lunar;
    QPointer<ScheduleController> m_controller;
    MenuFlyout *m_menu = nullptr;
    bool m_hovering = false;
    qint64 m_lastTapTime = 0; // a first tap is never a second one
    int m_tapCount = 1;
    int m_scroll = 0; // of the chips, when they overflow
    Content m_content;
    // What the cell showed last: a rebuild that changes none of it repaints nothing.
    struct Look
    {
        DateModel day;
        bool inMonth = false;
        bool open = true;
        bool current = false;
        // The day's plans as the controller holds them, shared: held here, a
        // list replaced by another can never come back at the same address
        // and pass for the one painted.
        QList<Plan> plans;
        friend bool operator==(const Look &a, const Look &b)
        {
            return a.day == b.day && a.inMonth == b.inMonth && a.open == b.open && a.current == b.current &&
                   a.plans.constData() == b.plans.constData() && a.plans.size() == b.plans.size();
        }
    };
    Look m_look;
    [[nodiscard]] Look look() const;
};
