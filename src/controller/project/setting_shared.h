#pragma once

#include "utils/add_service_price.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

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

// The owner part of a preset watermark's key, which belongs to no project:
// the photographer's id and a random UUID, so two uploads never share a key.
[[nodiscard]] QString presetOwner(qint64 photogId);

} // namespace SettingShared
