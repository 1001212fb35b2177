#pragma once

#include "controller/schedule/plan_edit_controller.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

class MyDatePicker;
class MyTimePicker;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "创建计划" / "编辑计划": the plan's client, time (with the day's slots),
// place, package, price, payment and remark, and "保存". It loads in the
// background while it is shown; the checks run as the user types.
class PlanEditDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PlanEditDialog)
public:
    using Input = PlanEditController::Input;

    explicit PlanEditDialog(Input input, QWidget *parent = nullptr);
    ~PlanEditDialog() override;

    // Shows the dialog over the window; completes when it has closed (saved or
    // not). A caller that need not wait lets the task go.
    static QCoro::Task<> open(Input input);

    [[nodiscard]] PlanEditController *controller() const { return m_controller; }
    [[nodiscard]] QLineEdit *nameBox() const { return m_name; }
    [[nodiscard]] QLineEdit *mobileBox() const { return m_mobile; }
    [[nodiscard]] QLineEdit *addressBox() const { return m_address; }
    [[nodiscard]] QLineEdit *comboBox() const { return m_combo; }
    [[nodiscard]] QLineEdit *priceBox() const { return m_price; }
    [[nodiscard]] QPlainTextEdit *remarkBox() const { return m_remark; }
    [[nodiscard]] MyDatePicker *datePicker() const { return m_date; }
    [[nodiscard]] QComboBox *slotBox() const { return m_slots; }
    [[nodiscard]] MyTimePicker *timePicker() const { return m_time; }
    [[nodiscard]] QComboBox *payBox() const { return m_pay; }
    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    // The message under a box ("name", "mobile", "price"); empty when none shows.
    [[nodiscard]] QString errorText(const QString &field) const;

    // "保存": the checks, then the save; closes on success.
    QCoro::Task<> save();
    // The package field: the package choice, then the package's price.
    QCoro::Task<> chooseCombo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showErrors();
    void onInitialized();

    PlanEditController *m_controller;
    QLineEdit *m_name;
    QLineEdit *m_mobile;
    QLineEdit *m_address;
    QLineEdit *m_combo;
    QLineEdit *m_price;
    QPlainTextEdit *m_remark;
    MyDatePicker *m_date;
    QComboBox *m_slots;
    MyTimePicker *m_time;
    QComboBox *m_pay;
    QPushButton *m_save;
    QHash<QString, QLabel *> m_errors;
    QSet<QString> m_touched;
    bool m_submitted = false;
    bool m_filled = false;
    int m_priceRevision = -1;
    bool m_choosing = false;
};
