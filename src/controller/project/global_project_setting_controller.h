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
// closes. The dialog edits the loaded preset's watermark type and opacity,
// capture protection, remark switch and tags in place.
class GlobalProjectSettingController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GlobalProjectSettingController)
public:
    static constexpr int kDefaultWatermarkOpacity = 30;
    static constexpr qint64 kMinPriceFen = SettingShared::kMinPriceFen;
    static constexpr int kMaxPackages = 5;

    explicit GlobalProjectSettingController(QObject *context = nullptr);

    int tabIndex = 0;
    bool markCheck = false;
    QString defaultWatermark;
    QString watermarkFile;            // the picture chosen for upload (a local path)
    std::optional<QString> watermark; // its key once uploaded
    std::optional<ProjectSetting> setting;
    bool addSettingOpen = false;
    QString basicNumController;
    QString priceController; // yuan
    QList<ServicePackage> packages;
    bool musicCheck = false;
    QList<BackMusic> musicList;
    std::optional<BackMusic> selectedMusic;

    void onReady() override;
    void onClose() override;

    QCoro::Task<> initSetting();
    QCoro::Task<> loadMusicList();

    // Unlike a project's switch, turning it off keeps the type and opacity.
    void changeMarkCheck(bool on);
    void changeMusicCheck(bool on);
    void musicOnTap(const BackMusic &music);
    QCoro::Task<> uploadWatermark(QString file);

    // The dialog's checks before the save; the refusal's text or nothing.
    [[nodiscard]] std::optional<QString> validate() const;
    [[nodiscard]] QJsonObject saveMap() const;
    // True when the service accepted; a refused save shows the reply's message.
    QCoro::Task<bool> save();

    // The preset's tags, split.
    [[nodiscard]] QStringList tagList() const;
    void addTag(const QString &tag);
    void removeTag(const QString &tag);
};
