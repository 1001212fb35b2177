// The checks and the request of the project settings' save.
#include "controller/controller_registry.h"
#include "controller/project/project_setting_controller.h"
#include "controller/project/setting_shared.h"
#include "platform/app_settings.h"
#include "service/project_service.h"
#include "service/request_params.h"
#include "utils/money.h"

#include <QPointer>
#include <QRegularExpression>

using RequestParams::switchValue;

namespace {

// Refusals of the save.
namespace Refusal {
const QString noMusic = QStringLiteral("背景音乐已开启，但未选择任何歌曲");
const QString noNegativePrice = QStringLiteral("未填写底片付费金额");
const QString negativePriceUnreadable = QStringLiteral("底片付费金额格式不正确");
const QString noNegativeLink = QStringLiteral("未填写底片下载地址");
const QString badBaiduLink = QStringLiteral("无效百度网盘分享链接");
const QString badLink = QStringLiteral("无效的链接");
const QString noExtractionCode = QStringLiteral("选择百度网盘时,需填写网盘提取码");
const QString noFinalPrice = QStringLiteral("未填写精修片付费金额");
const QString finalPriceUnreadable = QStringLiteral("精修片付费金额格式不正确");
const QString finalPriceTooLow = QStringLiteral("精修片付费金额不能小于0.1元");
const QString negativePaidSwitch = QStringLiteral("客户已支付底片费用，不能关闭底片下载开关");
const QString negativePaidPrice = QStringLiteral("客户已支付底片费用，不能修改底片付费金额");
const QString finalPaidSwitch = QStringLiteral("客户已支付精修片费用，不能关闭精修片付费下载开关");
const QString finalPaidPrice = QStringLiteral("客户已支付精修片费用，不能修改精修片付费金额");
// The form has not had the project's record yet: it holds nothing to save.
const QString notLoaded = QStringLiteral("项目信息尚未加载，请稍后再试");
} // namespace Refusal

void showError(QObject *context, const QString &text)
{
    ControllerRegistry::instance().shell().notify(context, {.title = text});
}

} // namespace

// An empty configured prefix is ruled out first: startsWith() holds for an empty string, so
// without that test text of any kind would count as a share link.
bool ProjectSettingController::isBaiduShareLink(const QString &link)
{
    const QString prefix = AppSettings::instance().cloudDriveLinkPrefix;
    return !prefix.isEmpty() && link.trimmed().startsWith(prefix);
}

bool ProjectSettingController::containsWebLink(const QString &link)
{
    // Searched for, not anchored, so an address with other words around it passes. At least two
    // characters must follow the slashes, and the last one matched cannot be punctuation such as a
    // full stop or comma. Being static, the pattern is built once.
    static const QRegularExpression web(
        QStringLiteral(R"(https?://[-A-Za-z\d+&@#/%?=~_|!:,.;]+[-A-Za-z\d+&@#/%=~_|])"));
    return web.match(link.trimmed()).hasMatch();
}

// Stops at the first refusal, in the order of the form's groups. Fields behind a switch that is
// off are not looked at, so a half-typed price there does not block the save; saveMap() leaves the
// same fields out.
std::optional<QString> ProjectSettingController::validate(const ProjectSettingForm &form)
{
    if (auto refusal = SettingShared::checkAddService(form.addSettingOpen, form.priceController, form.packages))
        return refusal;
    // SettingFormEdits::changeMusicCheck() clears the song whichever way the switch moves, so
    // music that has just been turned on has no song until chooseMusic() sets one.
    if (form.musicCheck && !form.selectedMusic)
        return Refusal::noMusic;
    if (form.downEnable) {
        const QString price = form.negativePriceController.trimmed();
        if (price.isEmpty())
            return Refusal::noNegativePrice;
        // Must be caught here: checkPaid() and saveMap() read an unreadable price as 0.
        if (!yuanToFen(price))
            return Refusal::negativePriceUnreadable;
        const QString link = form.negativeDnUrlController.trimmed();
        if (link.isEmpty())
            return Refusal::noNegativeLink;
        if (form.netdiskType == Baidu && !isBaiduShareLink(link))
            return Refusal::badBaiduLink;
        if (form.netdiskType != Baidu && !containsWebLink(link))
            return Refusal::badLink;
        // Needed for Baidu links alone; with the other type the code may stay empty, and saveMap()
        // sends it as it is.
        if (form.netdiskType == Baidu && form.negativePwdController.trimmed().isEmpty())
            return Refusal::noExtractionCode;
    }
    if (form.finalCheck) {
        const QString price = form.finalPriceController.trimmed();
        if (price.isEmpty())
            return Refusal::noFinalPrice;
        const auto fen = yuanToFen(price);
        if (!fen)
            return Refusal::finalPriceUnreadable;
        // The minimum is in fen: 0.05 yuan is 5 fen and is refused, 0.1 yuan is 10 fen and passes.
        if (*fen < kMinPriceFen)
            return Refusal::finalPriceTooLow;
    }
    return std::nullopt;
}

// Guards what the client has already paid for, each half only when its stored status is above 0.
// The switch is compared before the price: turning off negatives stored at 5000 fen makes
// negativeFen 0, and the user is told about the switch, not about a changed price.
std::optional<QString> ProjectSettingController::checkPaid(const ProjectSettingForm &form, const Project &stored)
{
    // The prices compared are the ones this save would leave stored: a
    // switch that is off stores no price.
    const qint64 negativeFen = form.downEnable ? yuanToFen(form.negativePriceController).value_or(0) : 0;
    const qint64 finalFen = form.finalCheck ? yuanToFen(form.finalPriceController).value_or(0) : 0;
    if (stored.statusNegative > 0) {
        if ((stored.downEnable > 0) != form.downEnable)
            return Refusal::negativePaidSwitch;
        // A project stored without a price counts as 0, the same value a switch that is off gives,
        // so the two compare as equal.
        if (stored.negativePrice.value_or(0) != negativeFen)
            return Refusal::negativePaidPrice;
    }
    if (stored.statusFinal > 0) {
        // The stored final price stands in for the switch: above 0 means it was on. With no stored
        // price, turning it on is caught by the price comparison below.
        if (stored.finalPrice.value_or(0) > 0 && !form.finalCheck)
            return Refusal::finalPaidSwitch;
        if (stored.finalPrice.value_or(0) != finalFen)
            return Refusal::finalPaidPrice;
    }
    return std::nullopt;
}

// Does no checking of its own, so validate() has to pass first. The switches are sent in every
// save, but the details behind one that is off are left out of the map, not sent as empty values.
QJsonObject ProjectSettingController::saveMap(qint64 projectId, const ProjectSettingForm &form)
{
    QJsonObject map{
        {QStringLiteral("id"), projectId},
        {QStringLiteral("mode"), form.mode},
        {QStringLiteral("basicServiceNum"), form.basicNumController.trimmed()},
        {QStringLiteral("addSettingOpen"), switchValue(form.addSettingOpen)},
        {QStringLiteral("watermarkCheck"), switchValue(form.markCheck)},
        {QStringLiteral("captureCheck"), switchValue(form.captureCheck)},
        {QStringLiteral("remarkCheck"), switchValue(form.remarkCheck)},
        {QStringLiteral("tags"), form.tags.join(QLatin1Char(','))},
        {QStringLiteral("musicCheck"), switchValue(form.musicCheck)},
        {QStringLiteral("downEnable"), switchValue(form.downEnable)},
        {QStringLiteral("finalCheck"), switchValue(form.finalCheck)},
    };
    SettingShared::insertAddService(map, form.addSettingOpen, form.priceController, form.packages);
    SettingShared::insertWatermark(map, form.markCheck, form.watermarkType, form.watermarkOpacity, form.watermark);
    // The second test keeps the dereference valid when the map is built from a form that
    // validate() has not seen.
    if (form.musicCheck && form.selectedMusic)
        map.insert(QStringLiteral("music"), form.selectedMusic->url);
    if (form.downEnable) {
        // Typed in yuan, sent in fen: "12.5" goes out as 1250.
        map.insert(QStringLiteral("negativePrice"), yuanToFen(form.negativePriceController).value_or(0));
        map.insert(QStringLiteral("negativeDnUrl"), form.negativeDnUrlController.trimmed());
        map.insert(QStringLiteral("negativePwd"), form.negativePwdController.trimmed());
    }
    if (form.finalCheck)
        map.insert(QStringLiteral("finalPrice"), yuanToFen(form.finalPriceController).value_or(0));
    return map;
}

// These three members apply the overloads above to the controller's own form; the rules themselves
// read nothing but their arguments.
std::optional<QString> ProjectSettingController::validate() const
{
    return validate(m_form);
}

std::optional<QString> ProjectSettingController::checkPaid(const Project &stored) const
{
    return checkPaid(m_form, stored);
}

QJsonObject ProjectSettingController::saveMap() const
{
    return saveMap(projectId, m_form);
}

// Goes from the cheapest check to the request: form loaded, form sound, paid items unchanged, then
// the update. A refusal at one step ends the save before the next, and true is returned only after
// the service has accepted the update and both events are sent.
QCoro::Task<bool> ProjectSettingController::save(QObject *context)
{
    // The view can be destroyed while a request is awaited; the guarded pointer then turns null
    // instead of dangling.
    QPointer<QObject> view(context);
    if (!m_ready) {
        showError(view, Refusal::notLoaded);
        co_return false;
    }
    if (const auto refusal = validate()) {
        showError(view, *refusal);
        co_return false;
    }
    // The controller too can be deleted during an await. After each one `self` is tested before
    // isClosed() or another member is touched, since those go through `this`.
    QPointer<ProjectSettingController> self(this);
    // What the client has paid for is checked against the stored project;
    // without it there is nothing to check against, so nothing is saved.
    const Result<Project> stored = co_await ProjectService::getInfoResult(projectId);
    if (!self || isClosed())
        co_return false;
    // A reply that is fine but carries no project also ends the save, because checkPaid() needs
    // the record and dereferences it below.
    if (!stored.isOk() || !stored.data) {
        if (isShown(view))
            showError(view, stored.message);
        co_return false;
    }
    if (const auto refusal = checkPaid(*stored.data)) {
        // The view may have left the screen during the request; the refusal then goes unshown, but
        // the caller still gets false.
        if (isShown(view))
            showError(view, *refusal);
        co_return false;
    }
    const QJsonObject map = saveMap();
    const Result<Project> saved = co_await ProjectService::updateSetting(map);
    if (!self || isClosed())
        co_return false;
    if (!saved.isOk()) {
        if (isShown(view))
            showError(view, saved.message);
        co_return false;
    }
    switchIsSettingChanged(false);
    bus().emit(Events::projectSettingUpdated, Events::valueArg(projectId));
    // The recycle bin's list is among the listeners of this second event and reloads its first
    // page on it.
    bus().emit(Events::projectUpdated, Events::valueArg(projectId));
    co_return true;
}
