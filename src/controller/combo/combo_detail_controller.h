#pragma once

#include "controller/combo/combo_form.h"
#include "controller/controller.h"
#include "event_bus.h"
#include "model/combo.h"

#include <QCoroTask>
#include <QList>

#include <functional>

// The state of one open package page: the record (the opener's until the
// first load answers), the package categories and the settings form with its
// unsaved flag. Registered under idTag(package id).
class ComboDetailController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ComboDetailController)
public:
    ComboDetailController(QObject *context, Combo combo);

    [[nodiscard]] const Combo &combo() const { return m_combo; }
    [[nodiscard]] qint64 id() const { return m_combo.id; }
    [[nodiscard]] const ComboForm &form() const { return m_form; }
    [[nodiscard]] const QList<ComboCategory> &catList() const { return m_catList; }
    [[nodiscard]] bool isSettingChanged() const { return m_settingChanged; }
    [[nodiscard]] bool isLoading() const { return m_loading; }
    [[nodiscard]] QString defaultWatermark() const;

    void onInit() override;
    void onClose() override;

    // Reloads the record. The form takes the stored values unless it holds
    // unsaved edits: then only the record (cover, photo count) changes.
    QCoro::Task<> loadCombo();
    QCoro::Task<> loadCatList();

    // An edit of the form: applied, and the form is unsaved.
    void edit(const std::function<void(ComboForm &)> &change);
    void setSettingChanged(bool changed);
    // The watermark switch; off forgets the picture and resets its values.
    void changeMarkCheck(bool on);
    // Uploads a watermark picture; the form is unsaved once it is stored.
    QCoro::Task<bool> uploadWatermark(QString file);
    // Sends the form; true when the service accepted it.
    QCoro::Task<bool> save();
    // The title bar's check before saving: every required box shows its
    // message from now on; true when none fails.
    bool validate();
    [[nodiscard]] bool isValidating() const { return m_validating; }

signals:
    void settingChangedChanged(bool changed);

private:
    Combo m_combo;
    ComboForm m_form;
    QList<ComboCategory> m_catList;
    bool m_settingChanged = false;
    bool m_loading = true;
    bool m_validating = false;
    quint64 m_generation = 0;
    EventBus::Listener m_comboUpdatedCallback;
};
