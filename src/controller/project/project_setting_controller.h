#pragma once

#include "controller/controller.h"
#include "controller/project/setting_shared.h"
#include "event_bus.h"
#include "model/back_music.h"
#include "model/project.h"
#include "service/result.h"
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
// removed by the project page when it closes.
class ProjectSettingController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectSettingController)
public:
    static constexpr int kDefaultWatermarkType = 1;
    static constexpr int kDefaultWatermarkOpacity = 30;
    static constexpr qint64 kMinPriceFen = SettingShared::kMinPriceFen;
    static constexpr int kMaxPackages = 5;
    // Link types of the negatives.
    enum NetdiskType
    {
        Baidu = 1,
        Other = 2
    };

    ProjectSettingController(QObject *context, qint64 projectId);

    const qint64 projectId;
    int tabIndex = 0;
    qint64 mode = 1;

    // "选片设置"
    QString basicNumController;
    bool addSettingOpen = false;
    QString priceController; // yuan
    QList<ServicePackage> packages;

    // "版权保护"
    bool markCheck = false;
    QString defaultWatermark;
    QString watermarkFile;            // the picture chosen for upload (a local path)
    std::optional<QString> watermark; // its key once uploaded
    int watermarkType = kDefaultWatermarkType;
    int watermarkOpacity = kDefaultWatermarkOpacity;
    bool captureCheck = false;

    // "标签备注"
    bool remarkCheck = false;
    QStringList tags;

    // "背景音乐"
    bool musicCheck = false;
    QList<BackMusic> musicList;
    std::optional<BackMusic> selectedMusic;

    // "下载设置"
    bool downEnable = false;
    QString negativePriceController; // yuan
    int netdiskType = Baidu;
    QString negativeDnUrlController;
    QString negativePwdController;
    bool finalCheck = false;
    QString finalPriceController; // yuan

    bool isSettingChanged = false;

    void onInit() override;
    void onReady() override;
    void onClose() override;

    // Takes every setting from the page's current project: switches on or
    // off, lists and texts replaced.
    void initSetting();
    QCoro::Task<> loadMusicList();
    // Sets the unsaved flag here and on the page's controller.
    void switchIsSettingChanged(bool value);
    void changeMarkCheck(bool on);
    void changeMusicCheck(bool on);

    // Checks and saves; true only when the service accepted. Every refusal
    // and failure shows its own message on `context`.
    QCoro::Task<bool> save(QObject *context);

    QCoro::Task<> uploadWatermark(QString file);
    void musicOnTap(const BackMusic &music);

    // The parts of the save, in the order it runs them. Each gives the
    // refusal's text, or nothing when the settings pass.
    [[nodiscard]] std::optional<QString> validate() const;
    [[nodiscard]] std::optional<QString> checkPaid(const Project &stored) const;
    [[nodiscard]] QJsonObject saveMap() const;

    // Whether a link is one of the cloud drive's share links.
    [[nodiscard]] static bool isBaiduShareLink(const QString &link);
    [[nodiscard]] static bool containsWebLink(const QString &link);

    [[nodiscard]] ProjectDetailController *detail() const;

private:
    EventBus::Listener m_refreshProject;
};
