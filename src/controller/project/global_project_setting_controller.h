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
class GlobalProjectSettingController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalProjectSettingController)
public:
    static constexpr int kDefaultWatermarkOpacity = 30;
    static constexpr qint64 kMinPriceFen = SettingShared::kMinPriceFen;
    static constexpr int kMaxPackages = 5;

    explicit GlobalProjectSettingController(QObject *context = nullptr);

    [[nodiscard]] int tabIndex() const { return m_tabIndex; }
    [[nodiscard]] bool markCheck() const { return m_markCheck; }
    [[nodiscard]] const QString &defaultWatermark() const { return m_defaultWatermark; }
    // The picture chosen for upload (a local path), and its key once uploaded.
    [[nodiscard]] const QString &watermarkFile() const { return m_watermarkFile; }
    [[nodiscard]] const std::optional<QString> &watermark() const { return m_watermark; }
    // The preset as loaded, with the dialog's edits in place.
    [[nodiscard]] const std::optional<ProjectSetting> &setting() const { return m_setting; }
    [[nodiscard]] bool addSettingOpen() const { return m_addSettingOpen; }
    [[nodiscard]] const QString &basicNumController() const { return m_basicNumController; }
    [[nodiscard]] const QString &priceController() const { return m_priceController; } // yuan
    [[nodiscard]] const QList<ServicePackage> &packages() const { return m_packages; }
    [[nodiscard]] bool musicCheck() const { return m_musicCheck; }
    [[nodiscard]] const QList<BackMusic> &musicList() const { return m_musicList; }
    [[nodiscard]] const std::optional<BackMusic> &selectedMusic() const { return m_selectedMusic; }

    void onReady() override;
    void onClose() override;

    QCoro::Task<> initSetting();
    QCoro::Task<> loadMusicList();

    // Unlike a project's switch, turning it off keeps the type and opacity.
    void changeMarkCheck(bool on);
    void changeMusicCheck(bool on);
    void musicOnTap(const BackMusic &music);
    QCoro::Task<> uploadWatermark(QString file);
    void changeTab(int index);
    void setBasicNum(const QString &text);
    void setAddSettingOpen(bool open);
    void setPrice(const QString &text);
    void addPackage(const ServicePackage &package);
    void removePackage(int index);
    // The preset's own fields; nothing before it has loaded.
    void setWatermarkType(int type);
    void setWatermarkOpacity(int opacity);
    void setCaptureCheck(bool on);
    void setRemarkCheck(bool on);
    void chooseMusic(const BackMusic &music);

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
    int m_tabIndex = 0;
    bool m_markCheck = false;
    QString m_defaultWatermark;
    QString m_watermarkFile;
    std::optional<QString> m_watermark;
    std::optional<ProjectSetting> m_setting;
    bool m_addSettingOpen = false;
    QString m_basicNumController;
    QString m_priceController;
    QList<ServicePackage> m_packages;
    bool m_musicCheck = false;
    QList<BackMusic> m_musicList;
    std::optional<BackMusic> m_selectedMusic;
};
