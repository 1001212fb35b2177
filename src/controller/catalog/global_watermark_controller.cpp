/*
 * Loads, edits and saves one watermark preset; the kind fixed at construction picks the portfolio
 * or the package service. onReady() starts the load, edits change only the local copy and tell the
 * views, and the key of an uploaded picture waits beside that copy until save() sends everything
 * as one body. Each coroutine holds a QPointer to the controller, which can be closed or destroyed
 * before the reply arrives.
 */
#include "controller/catalog/global_watermark_controller.h"

#include "controller/watermark/watermark_upload.h"
#include "platform/app_settings.h"
#include "service/combo_service.h"
#include "service/portfolio_service.h"
#include "service/watermark_preset_form.h"

#include <algorithm>

namespace {

template <class S> GlobalWatermarkController::Preset presetOf(const S &s)
{
    return {s.watermark, s.watermarkType, s.watermarkOpacity, s.statusCapture};
}

} // namespace

GlobalWatermarkController::GlobalWatermarkController(Kind kind, QObject *view)
    : m_kind(kind)
{
    setContext(view);
}

QString GlobalWatermarkController::defaultWatermark() const
{
    return AppSettings::instance().defaultWatermarkUrl.toString();
}

// The optional is tested, not its value: a stored 0 shows as 0, and 30 appears only when no preset
// is loaded or it has no opacity.
int GlobalWatermarkController::shownOpacity() const
{
    return m_setting && m_setting->watermarkOpacity ? int(*m_setting->watermarkOpacity) : 30;
}

void GlobalWatermarkController::onReady()
{
    initSetting();
}

QCoro::Task<> GlobalWatermarkController::initSetting()
{
    QPointer<GlobalWatermarkController> self(this);
    std::optional<Preset> loaded;
    if (m_kind == Kind::Portfolio) {
        if (const auto s = co_await PortfolioService::getGlobalSetting())
            loaded = presetOf(*s);
    } else {
        if (const auto s = co_await ComboService::getGlobalSetting())
            loaded = presetOf(*s);
    }
    // After a failed load m_setting stays empty, and the type and opacity setters then do nothing.
    if (!self || self->isClosed() || !loaded)
        co_return;
    self->m_setting = loaded;
    self->m_watermarkCheck = loaded->watermark.has_value();
    self->update();
}

void GlobalWatermarkController::changeMarkCheck(bool on)
{
    // The preset keeps its placement and opacity when switched off.
    m_watermarkCheck = on;
    // Forgets the picture uploaded here, so switching on again does not bring it back.
    if (!on) {
        m_watermarkFile.clear();
        m_watermark.reset();
    }
    update();
}

void GlobalWatermarkController::changeWatermarkType(int type)
{
    if (!m_setting)
        return;
    m_setting->watermarkType = type;
    update();
}

void GlobalWatermarkController::changeWatermarkOpacity(int opacity)
{
    if (!m_setting)
        return;
    // 120 is kept as 100, and -5 as 0.
    m_setting->watermarkOpacity = std::clamp(opacity, 0, 100);
    update();
}

QCoro::Task<bool> GlobalWatermarkController::uploadWatermark(QString file)
{
    QPointer<GlobalWatermarkController> self(this);
    const QString owner = m_kind == Kind::Portfolio ? WatermarkUpload::photographerOwner()
                                                    : QStringLiteral("combo-") + WatermarkUpload::photographerOwner();
    const std::optional<QString> key = co_await WatermarkUpload::upload(this, file, owner);
    if (!self || self->isClosed() || !key)
        co_return false;
    self->m_watermarkFile = file;
    self->m_watermark = *key;
    self->update();
    co_return true;
}

QJsonObject GlobalWatermarkController::saveBody() const
{
    WatermarkPresetForm form;
    form.watermarkCheck = m_watermarkCheck;
    // Without a loaded preset the form keeps its own defaults for these three.
    if (m_setting) {
        form.captureCheck = m_setting->statusCapture;
        form.watermarkType = m_setting->watermarkType;
        form.watermarkOpacity = m_setting->watermarkOpacity;
    }
    // Set only by an upload made here; the loaded preset's own watermark is not copied into it.
    form.watermark = m_watermark;
    return form.toBody();
}

QCoro::Task<bool> GlobalWatermarkController::save()
{
    QPointer<GlobalWatermarkController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    // Built before the request starts, so edits made while it runs are not in it.
    const QJsonObject body = saveBody();
    bool ok = false;
    if (m_kind == Kind::Portfolio)
        ok = (co_await PortfolioService::updateGlobalSetting(body)).isOk();
    else
        ok = (co_await ComboService::updateGlobalSetting(body)).isOk();
    loading.hide();
    if (!self || self->isClosed())
        co_return ok;
    if (ok && self->isMounted())
        self->shell().notify(self->context(),
                             {.title = QStringLiteral("已保存"), .severity = Shell::Severity::Success});
    co_return ok;
}
