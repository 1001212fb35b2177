/*
 * Builds the form section for the two paid downloads, each a switch with rows that show while it
 * is on. Edits go through the settings controller's setters, and refresh() writes the controller's
 * form back into the widgets, so the section stores no values itself. The rows sit in two separate
 * form layouts, whose labels are brought to one width by hand. Handlers for user input are chosen
 * so that values set by code are not taken for edits where Qt makes that distinction.
 */
#include "page/widget/project/setting/download_setting.h"

#include "controller/project/project_setting_controller.h"
#include "page/widget/custom/drop_down.h"
#include "page/widget/custom/toggle_switch.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

using namespace SettingForm;

namespace {
// Used by both price fields. It matches the empty text as well, so a price can be deleted.
const QString kPricePattern = QStringLiteral("[0-9.]*");
}

DownloadSetting::DownloadSetting(ProjectSettingController *settings, ProjectDetailController *detail, QWidget *parent)
    : SettingSection(settings, detail, parent)
{
    setObjectName(QStringLiteral("downloadSetting"));
    QVBoxLayout *col = column();
    m_downSwitch = new ToggleSwitch;
    m_downSwitch->setObjectName(QStringLiteral("downSwitch"));
    col->addWidget(switchRow(QStringLiteral("底片下载（网盘）："), m_downSwitch));

    // Both forms put their labels in one right-aligned column.
    QList<QLabel *> formLabels;
    // Remembers each label while adding its row, because the common width is known only after the
    // last one. It captures a local list by reference and so must not be kept beyond the
    // constructor.
    const auto addRow = [&formLabels](QFormLayout *form, const QString &text, QWidget *field) {
        QLabel *label = Theme::label(text, {.align = Qt::AlignRight | Qt::AlignVCenter});
        formLabels << label;
        form->addRow(label, field);
    };
    m_downRows = new QWidget;
    auto *form = new QFormLayout(m_downRows);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(10);
    m_negativePrice = lineEdit(QStringLiteral("若无需付费可填写0"), 5, kPricePattern);
    m_negativePrice->setObjectName(QStringLiteral("negativePriceEdit"));
    addRow(form, QStringLiteral("付费金额："), priceRow(m_negativePrice));
    m_netdisk = new DropDown;
    m_netdisk->setObjectName(QStringLiteral("netdiskBox"));
    m_netdisk->setFixedSize(120, kFieldHeight);
    // Each entry carries its type as item data. Loading and saving go by that data, not by the
    // entry's position, so the entries can be reordered without changing what is stored.
    m_netdisk->addItem(QStringLiteral("百度网盘"), int(ProjectSettingController::Baidu));
    m_netdisk->addItem(QStringLiteral("其他网盘"), int(ProjectSettingController::Other));
    addRow(form, QStringLiteral("网盘："), m_netdisk);
    // The empty label puts the note in the field column. The row skips addRow, as it has no label
    // to align.
    form->addRow(
        QString(),
        Theme::label(QStringLiteral("* 百度网盘支持跳转小程序进行下载，其他网盘需复制链接在浏览器中打开"), kNote));
    m_link = lineEdit(QStringLiteral("网盘文件的分享链接"), 255, QString());
    m_link->setObjectName(QStringLiteral("linkEdit"));
    addRow(form, QStringLiteral("网盘链接："), m_link);
    m_code = lineEdit(QStringLiteral("提取码"), 5, QString());
    m_code->setObjectName(QStringLiteral("codeEdit"));
    addRow(form, QStringLiteral("提取码："), m_code);
    col->addWidget(m_downRows);
    col->addWidget(divider());

    m_finalSwitch = new ToggleSwitch;
    m_finalSwitch->setObjectName(QStringLiteral("finalSwitch"));
    col->addWidget(switchRow(QStringLiteral("精修片付费下载："), m_finalSwitch));
    col->addWidget(Theme::label(QStringLiteral("* 开启后客户需要付费才能下载精修片"), kNote));
    m_finalRows = new QWidget;
    auto *finalForm = new QFormLayout(m_finalRows);
    finalForm->setContentsMargins(0, 0, 0, 0);
    finalForm->setSpacing(10);
    m_finalPrice = lineEdit(QStringLiteral("若无需付费可直接关闭该选项，不影响下载"), 5, kPricePattern);
    m_finalPrice->setObjectName(QStringLiteral("finalPriceEdit"));
    addRow(finalForm, QStringLiteral("付费总金额："), priceRow(m_finalPrice));
    col->addWidget(m_finalRows);
    // A form layout sizes its label column from its own rows, so the two would not line up by
    // themselves. The widest hint wins: for labels of 60, 48 and 75 pixels, each gets 75.
    int labelWidth = 0;
    for (QLabel *label : formLabels)
        labelWidth = std::max(labelWidth, label->sizeHint().width());
    for (QLabel *label : formLabels)
        label->setFixedWidth(labelWidth);

    // The setter is passed as a member pointer, so one handler serves the four text fields. It is
    // captured by value, since bindText's parameters are gone when the signal fires.
    const auto bindText = [this](QLineEdit *edit, void (ProjectSettingController::*set)(const QString &)) {
        connect(edit, &QLineEdit::textEdited, this, [this, set](const QString &t) {
            if (m_settings)
                (m_settings->*set)(t);
        });
    };
    bindText(m_negativePrice, &ProjectSettingController::setNegativePrice);
    bindText(m_link, &ProjectSettingController::setNegativeDnUrl);
    bindText(m_code, &ProjectSettingController::setNegativePwd);
    bindText(m_finalPrice, &ProjectSettingController::setFinalPrice);
    connect(m_downSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->setDownEnable(on);
    });
    connect(m_finalSwitch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_settings)
            m_settings->setFinalCheck(on);
    });
    // activated is sent for the user's choice only. setCurrentIndex() in refresh() does not send
    // it, so showing the stored type does not set it again.
    connect(m_netdisk, &QComboBox::activated, this, [this](int index) {
        if (m_settings)
            m_settings->setNetdiskType(m_netdisk->itemData(index).toInt());
    });
    // Has to follow the creation of the widgets, since refresh() uses them all and the pointers
    // start without a value.
    follow();
}

// Writes every field each time, hidden rows included, so a row is already filled when its switch
// turns it on.
void DownloadSetting::refresh()
{
    if (!m_settings)
        return;
    const ProjectSettingForm &s = m_settings->form();
    const bool enabled = !locked();
    m_downSwitch->setChecked(s.downEnable);
    m_downRows->setVisible(s.downEnable);
    syncText(m_negativePrice, s.negativePriceController);
    // findData() gives -1 for a type that is not in the list, and the box then shows no selection.
    m_netdisk->setCurrentIndex(m_netdisk->findData(s.netdiskType));
    syncText(m_link, s.negativeDnUrlController);
    syncText(m_code, s.negativePwdController);
    // The hint follows the drive type: for Baidu it names the code alone, for other types it adds
    // that the code is optional.
    m_code->setPlaceholderText(s.netdiskType == ProjectSettingController::Baidu ? QStringLiteral("提取码")
                                                                                : QStringLiteral("提取码(可选)"));
    m_finalSwitch->setChecked(s.finalCheck);
    m_finalRows->setVisible(s.finalCheck);
    syncText(m_finalPrice, s.finalPriceController);
    // The list's type is written out because the pointers have different classes and no common
    // type could be deduced. Hidden fields are included, so a lock covers them too.
    for (QWidget *w : std::initializer_list<QWidget *>{m_downSwitch, m_negativePrice, m_netdisk, m_link, m_code,
                                                       m_finalSwitch, m_finalPrice})
        w->setEnabled(enabled);
}
