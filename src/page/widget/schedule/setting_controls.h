#pragma once

#include "page/widget/custom/drop_down.h"
#include "page/widget/schedule/open_time_list.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QWidget>

#include <functional>

class MyNumTextBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RadioButton;
class Slider;

// The controls both schedule settings dialogs share.

// "计划饱和数量": a slider and a number box from 1 to 50 that follow each other.
class PlanLimitRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanLimitRow)
public:
    static constexpr int kMin = 1;
    static constexpr int kMax = 50;

    explicit PlanLimitRow(QWidget *parent = nullptr);

    // A limit outside 1..50 shows at the nearest end; the value itself is the owner's.
    void setValue(qint64 limit);
    [[nodiscard]] Slider *slider() const { return m_slider; }
    [[nodiscard]] MyNumTextBox *box() const { return m_box; }

signals:
    void valueChosen(int limit);

private:
    Slider *m_slider;
    MyNumTextBox *m_box;
};

// "开放时段：" with "全天" (1) and "自定义场次" (2).
class OpenTypeRow final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OpenTypeRow)
public:
    explicit OpenTypeRow(QWidget *parent = nullptr);

    void setOpenType(qint64 type);
    [[nodiscard]] RadioButton *allDay() const { return m_allDay; }
    [[nodiscard]] RadioButton *custom() const { return m_custom; }

signals:
    void openTypeChosen(int type);

private:
    RadioButton *m_allDay;
    RadioButton *m_custom;
};

// A weekday chip: green border and text while selected, dimmed text otherwise.
class WeekdayChip final : public QAbstractButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WeekdayChip)
public:
    WeekdayChip(const QString &name, int value, QWidget *parent = nullptr);

    [[nodiscard]] int value() const { return m_value; }
    void setSelected(bool selected);
    [[nodiscard]] bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_value;
    bool m_selected = false;
};

// Resizes the dialog frame around `body` to what it now asks for (the frame
// keeps its place on screen).
void fitDialogFrame(QWidget *body);

// "保存" of a settings dialog. A custom open type (2) without a slot is
// refused with "未添加任何时间段"; otherwise `start` sends the save under the
// loading ring, and the dialog closes with "已保存" or stays and says "保存失败".
QCoro::Task<> saveSettingsDialog(QWidget *dialog, qint64 openType, bool hasSlots,
                                 std::function<QCoro::Task<bool>()> start);

// The scrolled body of the schedule's dialogs, added to `outer` with all the
// room left: frameless, see-through (as is `body`, which must be named), no
// horizontal scroll bar. The scroll area.
QScrollArea *addScrolledBody(QVBoxLayout *outer, QWidget *body);

// A section caption of the settings dialogs, and the small dimmed note.
[[nodiscard]] QLabel *settingCaption(const QString &text);
[[nodiscard]] QLabel *settingNote(const QString &text);

// How a day is booked, in both settings dialogs: the open type, then the
// "计划饱和数量" section for a whole day (1) or the slot list for custom
// slots (2), each shown only for its type.
struct OpenTypeControls
{
    OpenTypeRow *openType = nullptr;
    QWidget *limitSection = nullptr;
    PlanLimitRow *limit = nullptr;
    OpenTimeList *slotList = nullptr;

    // Adds them to `column`; the slots edit the list `slotSource` gives.
    [[nodiscard]] static OpenTypeControls add(QVBoxLayout *column, OpenTimeList::Access slotSource);
    // Shows `type` and `planLimit`, and the slots as they stand.
    void show(qint64 type, qint64 planLimit) const;
};

// The "保存" bar at the bottom of a settings dialog, added to `outer`.
[[nodiscard]] QPushButton *addSaveBar(QVBoxLayout *outer);
