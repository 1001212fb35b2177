#pragma once

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

class CheckBox;
class ComboDetailController;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class MultiLineTextBox;
class ToggleSwitch;
class WatermarkSection;

// The package's settings form beside its phone column: "基本信息", "服务信息"
// and "设置". Every edit goes to the page's ComboDetailController; required
// boxes show their message under them once edited or when the title bar's
// "保存" checks the form. Nothing shows until the record has loaded.
class ComboSettingsView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboSettingsView)
public:
    explicit ComboSettingsView(ComboDetailController *controller, QWidget *parent = nullptr);

    // The box of a field ("title", "price", "duration", "draftCount",
    // "finalCount", "clothingNum", "address") and the message under it.
    [[nodiscard]] QLineEdit *box(const QString &field) const { return m_boxes.value(field); }
    [[nodiscard]] QLabel *problemLabel(const QString &field) const { return m_problems.value(field); }
    [[nodiscard]] QComboBox *categoryBox() const { return m_category; }

private:
    void refresh();
    QLineEdit *addBox(const QString &field, const QString &placeholder, int maxLength, const QString &allowed = {});
    QWidget *row(const QString &label, QWidget *control, QLabel *problem = nullptr);
    QWidget *radioPair(const QString &field, QRadioButton **off, QRadioButton **on);

    QPointer<ComboDetailController> m_controller;
    QWidget *m_content = nullptr;
    QHash<QString, QLineEdit *> m_boxes;
    QHash<QString, QLabel *> m_problems;
    QSet<QString> m_edited;
    QComboBox *m_category = nullptr;
    ToggleSwitch *m_status = nullptr;
    CheckBox *m_draftFree = nullptr;
    QRadioButton *m_clothOff = nullptr;
    QRadioButton *m_clothOn = nullptr;
    QWidget *m_clothBox = nullptr;
    QRadioButton *m_makeOff = nullptr;
    QRadioButton *m_makeOn = nullptr;
    QRadioButton *m_albumOff = nullptr;
    QRadioButton *m_albumOn = nullptr;
    MultiLineTextBox *m_desc = nullptr;
    MultiLineTextBox *m_tips = nullptr;
    ToggleSwitch *m_public = nullptr;
    ToggleSwitch *m_mark = nullptr;
    WatermarkSection *m_section = nullptr;
    QList<qint64> m_catIds;
};
