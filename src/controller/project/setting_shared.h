#pragma once

#include "model/back_music.h"
#include "platform/url_opener.h"
#include "utils/add_service_price.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Controller;

// What the settings of one project and the preset for new projects do alike:
// the check and the save entries of the extra-photo offer and the watermark,
// and the upload of a watermark picture.
namespace SettingShared {

inline constexpr qint64 kMinPriceFen = 10; // 0.1 yuan

// Why an extra-photo offer that is on cannot be saved: it needs a single
// price or a package, and a given price must read as yuan and reach the
// minimum. Nothing when it is off or sound.
[[nodiscard]] std::optional<QString> checkAddService(bool open, const QString &priceText,
                                                     const QList<ServicePackage> &packages);

// The entries of the extra-photo offer, when it is on: always the mixed form.
void insertAddService(QJsonObject &map, bool open, const QString &priceText, const QList<ServicePackage> &packages);

// The entries of the watermark, when it is on; the key only once uploaded.
void insertWatermark(QJsonObject &map, bool on, const QJsonValue &type, const QJsonValue &opacity,
                     const std::optional<QString> &key);

// Uploads the picture `file` as a watermark for `controller`, its key naming
// `owner`, under the loading dialog. Only once it is stored does `uploaded`
// get its key: a failed token request, decode or upload closes the loading
// dialog, shows an error over the controller's view while it is on screen,
// and leaves the controller as it was (no picture chosen, nothing changed).
// Nothing is called once the controller is closed or gone.
QCoro::Task<> uploadWatermark(QPointer<Controller> controller, QString file, QString owner,
                              std::function<void(QString key)> uploaded);

// The song of `list` whose address is `url`, if any.
[[nodiscard]] std::optional<BackMusic> musicOf(const QList<BackMusic> &list, const QString &url);

// The owner part of a preset watermark's key, which belongs to no project:
// the photographer's id and a random UUID, so two uploads never share a key.
[[nodiscard]] QString presetOwner(qint64 photogId);

} // namespace SettingShared

// The settings of one project as the settings pane shows and edits them;
// prices and counts as typed.
struct ProjectSettingForm
{
    static constexpr int kDefaultWatermarkType = 1;
    static constexpr int kDefaultWatermarkOpacity = 30;
    // Link types of the negatives.
    enum NetdiskType
    {
        Baidu = 1,
        Other = 2
    };

    qint64 mode = 1;

    // "选片设置"
    QString basicNumController;
    bool addSettingOpen = false;
    QString priceController; // yuan
    QList<ServicePackage> packages;

    // "版权保护"
    bool markCheck = false;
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
    std::optional<BackMusic> selectedMusic;

    // "下载设置"
    bool downEnable = false;
    QString negativePriceController; // yuan
    int netdiskType = Baidu;
    QString negativeDnUrlController;
    QString negativePwdController;
    bool finalCheck = false;
    QString finalPriceController; // yuan
};

// The edits the settings of one project and the preset for new projects make
// alike, each on the fields the two share in their ProjectSettingForm.
// `Owner::edit(change)` applies a change to its form: whether it may, and what
// follows (a refresh, the flag of unsaved changes), is the owner's.
template <class Owner> class SettingFormEdits
{
public:
    void setBasicNum(const QString &text)
    {
        owner().edit([text](ProjectSettingForm &f) { f.basicNumController = text; });
    }
    // Turning it off only hides the prices; they come back unchanged.
    void setAddSettingOpen(bool open)
    {
        owner().edit([open](ProjectSettingForm &f) { f.addSettingOpen = open; });
    }
    void setPrice(const QString &text)
    {
        owner().edit([text](ProjectSettingForm &f) { f.priceController = text; });
    }
    void addPackage(const ServicePackage &package)
    {
        owner().edit([package](ProjectSettingForm &f) { f.packages.append(package); });
    }
    void removePackage(int index)
    {
        if (index >= 0 && index < owner().form().packages.size())
            owner().edit([index](ProjectSettingForm &f) { f.packages.removeAt(index); });
    }
    void changeMusicCheck(bool on)
    {
        owner().edit([on](ProjectSettingForm &f) {
            f.musicCheck = on;
            f.selectedMusic.reset();
        });
    }
    void chooseMusic(const BackMusic &music)
    {
        owner().edit([music](ProjectSettingForm &f) { f.selectedMusic = music; });
    }
    // Plays the song in the browser.
    void musicOnTap(const BackMusic &music) const { UrlOpener::openWeb(music.url); }

private:
    Owner &owner() { return static_cast<Owner &>(*this); }
};
