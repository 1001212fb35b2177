#pragma once

#include "controller/controller.h"
#include "controller/project/setting_shared.h"
#include "event_bus.h"
#include "model/back_music.h"
#include "model/project.h"
#include "model/result.h"
#include "utils/add_service_price.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ProjectDetailController;

// The settings of one project as the settings pane edits them, their checks
// and their save. Registered under idTag(project id) by the settings pane and
// removed by the project page when it closes. The form takes the project's
// record once the page has it from the service, and only then can it be
// edited and saved: a form filled from nothing would save blanks over the
// real settings.
class ProjectSettingController final : public Controller, public SettingFormEdits<ProjectSettingController>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectSettingController)
public:
    static constexpr int kDefaultWatermarkType = ProjectSettingForm::kDefaultWatermarkType;
    static constexpr int kDefaultWatermarkOpacity = ProjectSettingForm::kDefaultWatermarkOpacity;
    static constexpr qint64 kMinPriceFen = SettingShared::kMinPriceFen;
    static constexpr int kMaxPackages = 5;
    using NetdiskType = ProjectSettingForm::NetdiskType;
    static constexpr NetdiskType Baidu = ProjectSettingForm::Baidu;
    static constexpr NetdiskType Other = ProjectSettingForm::Other;

    ProjectSettingController(QObject *context, qint64 projectId);

    const qint64 projectId;

    [[nodiscard]] const ProjectSettingForm &form() const { return m_form; }
    [[nodiscard]] int tabIndex() const { return m_tabIndex; }
    [[nodiscard]] const QString &defaultWatermark() const { return m_defaultWatermark; }
    [[nodiscard]] const QList<BackMusic> &musicList() const { return m_musicList; }
    [[nodiscard]] bool isSettingChanged() const { return m_isSettingChanged; }
    // The form holds the project's record from the service: it can be edited and saved.
    [[nodiscard]] bool isReady() const { return m_ready; }

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // Takes every setting from the page's current project: switches on or
    // off, lists and texts replaced.
    void initSetting();
    QCoro::Task<> loadMusicList();
    // Sets the unsaved flag here and on the page's controller.
    void switchIsSettingChanged(bool value);
    void changeTab(int index);

    // The edits; each marks the settings as changed.
    void changeMarkCheck(bool on);
    void setWatermarkType(int type);
    void setWatermarkOpacity(int opacity);
    void setCaptureCheck(bool on);
    void setRemarkCheck(bool on);
    void addTag(const QString &tag);
    void removeTag(const QString &tag);
    void setDownEnable(bool on);
    void setNegativePrice(const QString &text);
    void setNetdiskType(int type);
    void setNegativeDnUrl(const QString &text);
    void setNegativePwd(const QString &text);
    void setFinalCheck(bool on);
    void setFinalPrice(const QString &text);

    // Checks and saves; true only when the service accepted. Every refusal
    // and failure shows its own message on `context`.
    QCoro::Task<bool> save(QObject *context);

    QCoro::Task<> uploadWatermark(QString file);

    // The parts of the save, in the order it runs them. Each gives the
    // refusal's text, or nothing when the settings pass.
    [[nodiscard]] std::optional<QString> validate() const;
    [[nodiscard]] std::optional<QString> checkPaid(const Project &stored) const;
    [[nodiscard]] QJsonObject saveMap() const;
    // The same for any form.
    [[nodiscard]] static std::optional<QString> validate(const ProjectSettingForm &form);
    [[nodiscard]] static std::optional<QString> checkPaid(const ProjectSettingForm &form, const Project &stored);
    [[nodiscard]] static QJsonObject saveMap(qint64 projectId, const ProjectSettingForm &form);

    // Whether a link is one of the cloud drive's share links.
    [[nodiscard]] static bool isBaiduShareLink(const QString &link);
    [[nodiscard]] static bool containsWebLink(const QString &link);

    [[nodiscard]] ProjectDetailController *detail() const;

private:
    friend SettingFormEdits<ProjectSettingController>;
    // One edit of the form, then the flag of unsaved changes.
    // Nothing can be edited before the record is in.
    template <class Fn> void edit(Fn &&change)
    {
        if (!m_ready)
            return;
        change(m_form);
        switchIsSettingChanged(true);
    }
    // The page's record arrived from the service.
    void onRecordLoaded();

    ProjectSettingForm m_form;
    int m_tabIndex = 0;
    QString m_defaultWatermark;
    QList<BackMusic> m_musicList;
    bool m_isSettingChanged = false;
    bool m_ready = false;
    EventBus::Listener m_refreshProject;
};
