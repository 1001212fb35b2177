/*
 * Keeps an open package page in step with the stored record while the user edits a copy of it in
 * the form. onInit() subscribes to comboUpdated and starts both loads. Edits go through edit(),
 * which raises the unsaved flag; save() sends the form, lowers the flag and emits the event that
 * leads back to loadCombo(). Each coroutine holds a QPointer and tests it and isClosed() after its
 * wait, because the page can go away while a request runs.
 */
#include "controller/combo/combo_detail_controller.h"

#include "controller/catalog/item_list_controller.h"
#include "controller/watermark/watermark_upload.h"
#include "platform/app_settings.h"
#include "service/catalog_service.h"
#include "service/combo_service.h"

ComboDetailController::ComboDetailController(QObject *context, Combo combo)
    : m_combo(std::move(combo))
{
    setContext(context);
    // Id 0 is what the form holds for a package without a category, so this entry gives it a match
    // before loadCatList() answers.
    m_catList = {ComboCategory{.id = 0, .title = QStringLiteral("暂不分类"), .count = 0, .orderNum = 9999}};
}

QString ComboDetailController::defaultWatermark() const
{
    return AppSettings::instance().defaultWatermarkUrl.toString();
}

void ComboDetailController::onInit()
{
    QPointer<ComboDetailController> self(this);
    // The listener is kept in a member because onClose() needs the same object to unsubscribe.
    // Updates of other packages are ignored by id.
    m_comboUpdatedCallback = EventBus::listener([self](const QVariant &v) {
        if (self && !self->isClosed() && itemEventId(v) == self->id())
            self->loadCombo();
    });
    bus().on(Events::comboUpdated, m_comboUpdatedCallback);
    loadCombo();
    loadCatList();
}

void ComboDetailController::onClose()
{
    bus().off(Events::comboUpdated, m_comboUpdatedCallback);
    ++m_generation;
}

QCoro::Task<> ComboDetailController::loadCombo()
{
    QPointer<ComboDetailController> self(this);
    // Only the newest load may write: if a second one starts while the first waits, the first
    // finds a higher m_generation and drops its answer.
    const quint64 generation = ++m_generation;
    const std::optional<Combo> loaded = co_await ComboService::getInfo(m_combo.id);
    if (!self || self->isClosed() || generation != self->m_generation)
        co_return;
    // A failed load keeps the record already held, and the page still leaves its loading state
    // below.
    if (loaded)
        self->m_combo = *loaded;
    // Unsaved edits stay: an upload's event must not wipe what the user typed.
    if (!self->m_settingChanged || self->m_loading)
        self->m_form = ComboForm::from(self->m_combo);
    self->m_loading = false;
    self->update();
}

QCoro::Task<> ComboDetailController::loadCatList()
{
    QPointer<ComboDetailController> self(this);
    const QList<ComboCategory> loaded = co_await ComboCategoryService::getList();
    if (!self || self->isClosed())
        co_return;
    // Built afresh, so a repeated load does not add the entry with id 0 twice.
    QList<ComboCategory> list{
        ComboCategory{.id = 0, .title = QStringLiteral("暂不分类"), .count = 0, .orderNum = 9999}};
    list += loaded;
    self->m_catList = std::move(list);
    self->update();
}

void ComboDetailController::edit(const std::function<void(ComboForm &)> &change)
{
    change(m_form);
    // Lowering the flag first makes every edit emit settingChangedChanged(true), even when the
    // form was already unsaved.
    m_settingChanged = false; // setSettingChanged below always tells
    setSettingChanged(true);
}

void ComboDetailController::setSettingChanged(bool changed)
{
    const bool was = m_settingChanged;
    m_settingChanged = changed;
    update();
    if (was != changed)
        Q_EMIT settingChangedChanged(changed);
}

void ComboDetailController::changeMarkCheck(bool on)
{
    edit([on](ComboForm &f) {
        f.markCheck = on;
        // Switching on touches nothing but the switch; the picture comes later through
        // uploadWatermark().
        if (!on) {
            f.watermarkFile.clear();
            f.watermark.reset();
            f.watermarkType = ComboForm::kDefaultWatermarkType;
            f.watermarkOpacity = ComboForm::kDefaultWatermarkOpacity;
        }
    });
}

QCoro::Task<bool> ComboDetailController::uploadWatermark(QString file)
{
    QPointer<ComboDetailController> self(this);
    const QString owner = QStringLiteral("combo-%1-").arg(m_combo.id);
    const std::optional<QString> key = co_await WatermarkUpload::upload(this, file, owner);
    if (!self || self->isClosed() || !key)
        co_return false;
    // File and key are set in one edit, after the upload has succeeded, so a failed upload leaves
    // the earlier picture and the unsaved flag as they were.
    self->edit([&](ComboForm &f) {
        f.watermarkFile = file;
        f.watermark = *key;
    });
    co_return true;
}

QCoro::Task<bool> ComboDetailController::save()
{
    const std::optional<ComboSettingForm> body = m_form.toSettingForm(m_combo.id);
    if (!body) {
        // A price that is no number is never saved as "价格面议".
        shell().notify(context(), {.title = QStringLiteral("保存失败"),
                                   .content = m_form.problems().value(QStringLiteral("price")),
                                   .severity = Shell::Severity::Warning});
        co_return false;
    }
    QPointer<ComboDetailController> self(this);
    const qint64 id = m_combo.id;
    const qint64 catId = m_form.catId;
    // Read before the wait, since a reload may replace m_combo meanwhile. No category counts as 0,
    // as in the form: a move from none to category 7 compares 0 with 7 and also emits
    // catComboChanged.
    const qint64 storedCat = m_combo.category ? m_combo.category->id : 0;
    Shell::Loading loading = shell().showLoading(context());
    const Result<Combo> reply = co_await ComboService::updateSetting(body->toBody());
    loading.hide();
    if (!self || self->isClosed())
        co_return reply.isOk();
    if (!reply.isOk()) {
        if (self->isMounted())
            self->shell().notify(
                self->context(),
                {.title = QStringLiteral("保存失败"), .content = reply.message, .severity = Shell::Severity::Warning});
        co_return false;
    }
    // The flag must fall before the event goes out: loadCombo() refills the form from the stored
    // record only when no edit is unsaved.
    self->setSettingChanged(false);
    bus().emit(Events::comboUpdated, id);
    if (catId != storedCat)
        bus().emit(Events::catComboChanged);
    if (self && self->isMounted())
        self->shell().notify(self->context(),
                             {.title = QStringLiteral("已保存"), .severity = Shell::Severity::Success});
    co_return true;
}

bool ComboDetailController::validate()
{
    // Stays set, so later edits keep showing messages. save() itself refuses only a price that
    // does not parse; blank boxes are caught here.
    m_validating = true;
    update();
    return m_form.problems().isEmpty();
}
