/*
 * Turns the edits of the settings tab into one save request and keeps the unsaved flag in step
 * with the portfolio page. onInit() fills the fields from the record and fetches the categories;
 * the change methods write a field and end in switchIsSettingChanged(true), which also reaches the
 * page's controller through the registry. saveSetting() sends saveBody(), clears the flag and
 * announces the change on the bus. The coroutines hold a QPointer to the controller and test it
 * after each wait, since the tab can go away in between.
 */
#include "controller/portfolio/portfolio_setting_controller.h"

#include "controller/controller_registry.h"
#include "controller/portfolio/portfolio_detail_controller.h"
#include "controller/watermark/watermark_upload.h"
#include "event_bus.h"
#include "platform/app_settings.h"
#include "service/catalog_service.h"
#include "service/create_lookup.h"
#include "service/portfolio_service.h"

#include <algorithm>

PortfolioSettingController::PortfolioSettingController(Portfolio portfolio, QObject *view)
    : m_portfolio(std::move(portfolio))
{
    setContext(view);
}

QString PortfolioSettingController::defaultWatermark() const
{
    return AppSettings::instance().defaultWatermarkUrl.toString();
}

void PortfolioSettingController::onInit()
{
    // Not awaited: the list arrives later and initSetting() does not need it.
    loadCatList();
    initSetting();
}

void PortfolioSettingController::initSetting()
{
    const Portfolio &p = m_portfolio;
    // Without a stored watermark the switch, type and opacity keep their present values. The
    // stored watermark is not copied to m_watermark, which holds only a fresh upload.
    if (p.watermark) {
        m_watermarkCheck = true;
        m_watermarkType = int(p.watermarkType);
        m_watermarkOpacity = int(p.watermarkOpacity);
    }
    m_captureCheck = p.statusCapture > 0;
    m_categoryId = p.category ? std::optional<qint64>(p.category->id) : std::nullopt;
    m_publicCheck = p.isPublic > 0;
    m_downEnable = p.downEnable > 0;
    m_displayMode = int(p.displayMode);
    update();
}

QCoro::Task<> PortfolioSettingController::loadCatList()
{
    QPointer<PortfolioSettingController> self(this);
    const QList<PortfolioCategory> list = co_await PortfolioCategoryService::getList();
    if (!self || self->isClosed())
        co_return;
    self->m_catList = list;
    self->update();
}

void PortfolioSettingController::changeCategory(qint64 id)
{
    m_categoryId = id;
    switchIsSettingChanged(true);
}

// Turning the switch off drops the uploaded picture and puts type and opacity back to 1 and 30, so
// turning it on again starts from the defaults.
void PortfolioSettingController::changeMarkCheck(bool on)
{
    m_watermarkCheck = on;
    if (!on) {
        m_watermarkFile.clear();
        m_watermark.reset();
        m_watermarkType = kDefaultWatermarkType;
        m_watermarkOpacity = kDefaultWatermarkOpacity;
    }
    switchIsSettingChanged(true);
}

void PortfolioSettingController::changeWatermarkType(int type)
{
    m_watermarkType = type;
    switchIsSettingChanged(true);
}

void PortfolioSettingController::changeWatermarkOpacity(int opacity)
{
    m_watermarkOpacity = std::clamp(opacity, 0, 100);
    switchIsSettingChanged(true);
}

void PortfolioSettingController::changePublic(bool on)
{
    m_publicCheck = on;
    switchIsSettingChanged(true);
}

void PortfolioSettingController::changeDownEnable(bool on)
{
    m_downEnable = on;
    switchIsSettingChanged(true);
}

void PortfolioSettingController::changeDisplayMode(int mode)
{
    // Only 1 and 2 are kept as modes; 0 or 3, for example, becomes 1.
    m_displayMode = mode == 2 ? 2 : 1;
    switchIsSettingChanged(true);
}

void PortfolioSettingController::switchIsSettingChanged(bool changed)
{
    m_settingChanged = changed;
    update();
    // The page's controller is looked up on each call, as it may not be registered; then only the
    // local flag changes.
    if (auto *detail = ControllerRegistry::instance().find<PortfolioDetailController>(idTag(m_portfolio.id)))
        detail->setSettingChanged(changed);
}

QCoro::Task<bool> PortfolioSettingController::createCat(QString name)
{
    if (name.isEmpty())
        co_return false;
    QPointer<PortfolioSettingController> self(this);
    const Result<PortfolioCategory> made = co_await PortfolioCategoryService::create(name);
    if (!self || self->isClosed())
        co_return false;
    if (!made.isOk()) {
        // Only these two codes are reported here; other failures just return false.
        const bool told = made.code == ResultCode::network || made.code == CreateLookups::kEarlierUnknownCode;
        if (told && self->isMounted())
            self->shell().notify(self->context(), {.title = CreateLookups::failureText(made, made.message)});
        co_return false;
    }
    // The new category shows up through a fresh fetch, not by appending it here, and is not
    // selected.
    self->loadCatList();
    bus().emit(Events::catChanged);
    co_return true;
}

QCoro::Task<bool> PortfolioSettingController::uploadWatermark(QString file)
{
    QPointer<PortfolioSettingController> self(this);
    const std::optional<QString> key =
        co_await WatermarkUpload::upload(this, file, WatermarkUpload::photographerOwner());
    if (!self || self->isClosed() || !key)
        co_return false;
    // File and key are set together and only after the upload gave a key, so a failed upload
    // leaves the earlier picture in place.
    self->m_watermarkFile = file;
    self->m_watermark = *key;
    self->switchIsSettingChanged(true);
    co_return true;
}

QJsonObject PortfolioSettingController::saveBody() const
{
    PortfolioSettingForm form;
    form.id = m_portfolio.id;
    form.watermarkCheck = m_watermarkCheck;
    form.captureCheck = m_captureCheck;
    form.publicCheck = m_publicCheck;
    form.downEnable = m_downEnable;
    form.displayMode = m_displayMode;
    form.categoryId = m_categoryId;
    form.watermarkType = m_watermarkType;
    form.watermarkOpacity = m_watermarkOpacity;
    form.watermark = m_watermark;
    return form.toBody();
}

QCoro::Task<bool> PortfolioSettingController::saveSetting()
{
    QPointer<PortfolioSettingController> self(this);
    Shell::Loading loading = shell().showLoading(context());
    const qint64 id = m_portfolio.id;
    const Result<Portfolio> reply = co_await PortfolioService::updateSetting(saveBody());
    // Hidden before the checks below, so the early return on a failure leaves no loading sign
    // behind.
    loading.hide();
    if (!self || self->isClosed() || !reply.isOk())
        co_return false;
    self->switchIsSettingChanged(false);
    bus().emit(Events::portfolioUpdated, id);
    // Tested again after each emit, since a listener may take the controller away. The save has
    // succeeded by then, so the answer is true.
    if (!self)
        co_return true;
    // The category before this save. With 3 stored and 5 chosen, catChanged goes out and the
    // record's id becomes 5, so saving again with 5 emits no second catChanged.
    const std::optional<qint64> stored =
        self->m_portfolio.category ? std::optional<qint64>(self->m_portfolio.category->id) : std::nullopt;
    if (self->m_categoryId != stored) {
        bus().emit(Events::catChanged);
        if (!self)
            co_return true;
        // A later save compares against the category just saved.
        if (self->m_portfolio.category && self->m_categoryId)
            self->m_portfolio.category->id = *self->m_categoryId;
        else if (self->m_categoryId)
            self->m_portfolio.category = PortfolioCategory{.id = *self->m_categoryId};
    }
    if (self->isMounted())
        self->shell().notify(self->context(),
                             {.title = QStringLiteral("已保存"), .severity = Shell::Severity::Success});
    co_return true;
}
