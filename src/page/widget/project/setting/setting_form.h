#pragma once

#include "utils/add_service_price.h"
#include "widget/theme.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class ProjectDetailController;
class ProjectSettingController;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class ToggleSwitch;

// Small pieces the settings sections (a project's and the global preset's)
// are made of.
namespace SettingForm {

inline constexpr int kSectionWidth = 530;
// The height of the one-line boxes and drop-downs of the forms.
inline constexpr int kFieldHeight = 34;

// The small dimmed notes under a setting.
inline constexpr Theme::LabelStyle kNote{.px = 12, .color = Theme::textMuted, .wrap = true};
// A one-line box; `pattern` limits what can be typed (empty: anything).
QLineEdit *lineEdit(const QString &placeholder, int maxLength, const QString &pattern, QWidget *parent = nullptr);
// A "￥" before a price box.
QWidget *priceRow(QLineEdit *edit, QWidget *parent = nullptr);
// A label with a toggle at its right.
QWidget *switchRow(const QString &text, ToggleSwitch *toggle, QWidget *parent = nullptr);
// Sets the box's text only when it differs, so typing keeps its cursor.
void syncText(QLineEdit *edit, const QString &text);
QWidget *divider(QWidget *parent = nullptr);

// The rows of the packages, each with its delete button.
class PackageList final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PackageList)
public:
    explicit PackageList(QWidget *parent = nullptr);
    void setPackages(const QList<ServicePackage> &packages, bool enabled);
    std::function<void(int index)> onRemove;

private:
    QList<ServicePackage> m_shown;
    bool m_enabled = true;
    bool m_built = false;
    QVBoxLayout *m_column;
};

// The tag chips, each with a remove mark, and "+ 添加标签" after them.
class TagChips final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TagChips)
public:
    explicit TagChips(QWidget *parent = nullptr);
    void setTags(const QStringList &tags, bool enabled);
    std::function<void(const QString &tag)> onRemove;
    std::function<void()> onAdd;

private:
    QStringList m_shown;
    bool m_enabled = true;
    bool m_built = false;
};

} // namespace SettingForm

// The base of the five sections of a project's settings: each shows the
// settings controller's form and edits it through the controller, follows its
// changes, and locks every control until the project's record is in and once
// the client has submitted the picks (status above 2).
class SettingSection : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SettingSection)
public:
    [[nodiscard]] bool locked() const;

protected:
    SettingSection(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent);
    // Shows the controller's values.
    virtual void refresh() = 0;
    // Called by the sections once they are built.
    void follow();
    // The section's column, 530 wide, in a scroll area.
    [[nodiscard]] QVBoxLayout *column() const { return m_column; }

    QPointer<ProjectSettingController> m_settings;
    QPointer<ProjectDetailController> m_detail;

private:
    QVBoxLayout *m_column;
};
