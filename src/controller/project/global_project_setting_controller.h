#pragma once

#include "controller/controller.h"
#include "controller/project/setting_shared.h"
#include "model/back_music.h"
#include "model/project_setting.h"
#include "utils/add_service_price.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The photographer's preset for new projects as the preset dialog ("项目预设")
// edits it. Registered without a tag by that dialog, which removes it when it
// closes. The dialog's edits of the preset's watermark type and opacity,
// capture protection, remark switch and tags change the loaded preset.
class GlobalProjectSettingController final : public Controller, public SettingFormEdits<GlobalProjectSettingController>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalProjectSettingController)
public:
    static constexpr int kDefaultWatermarkOpacity = 30;
    static constexpr qint64 kMinPriceFen = SettingShared::kMinPriceFen;
    static constexpr int kMaxPackages = 5;

    explicit GlobalProjectSettingController(QObject *context = nullptr);

    [[nodiscard]] int tabIndex() const { return m_tabIndex; }
    [[nodiscard]] const QString &defaultWatermark() const { return m_defaultWatermark; }
    // The dialog's fields of the offer, the watermark's switch and picture,
    // and the music; the form's other fields are the project's and unused here.
    [[nodiscard]] const ProjectSettingForm &form() const { return m_form; }
    // The preset as loaded, with the dialog's edits of its own fields in place.
    [[nodiscard]] const std::optional<ProjectSetting> &setting() const { return m_setting; }
    [[nodiscard]] const QList<BackMusic> &musicList() const { return m_musicList; }

    void onReady() override;
    void onClose() override;

    QCoro::Task<> initSetting();
    QCoro::Task<> loadMusicList();

    // Unlike a project's switch, turning it off keeps the type and opacity.
    void changeMarkCheck(bool on);
    QCoro::Task<> uploadWatermark(QString file);
    void changeTab(int index);
    // The preset's own fields; nothing before it has loaded.
    void setWatermarkType(int type);
    void setWatermarkOpacity(int opacity);
    void setCaptureCheck(bool on);
    void setRemarkCheck(bool on);

    // The dialog's checks before the save; the refusal's text or nothing.
    [[nodiscard]] std::optional<QString> validate() const;
    [[nodiscard]] QJsonObject saveMap() const;
    // True when the service accepted; a refused save shows the reply's message.
    QCoro::Task<bool> save();

    // The preset's tags, split.
    [[nodiscard]] QStringList tagList() const;
    void addTag(const QString &tag);
    void removeTag(const QString &tag);

private:
    friend SettingFormEdits<GlobalProjectSettingController>;
    // Every edit of the form may be made before the preset is in.
    template <class Fn> void edit(Fn &&change)
    {
        change(m_form);
        update();
    }

    int m_tabIndex = 0;
    QString m_defaultWatermark;
    ProjectSettingForm m_form;
    std::optional<ProjectSetting> m_setting;
    QList<BackMusic> m_musicList;
};
