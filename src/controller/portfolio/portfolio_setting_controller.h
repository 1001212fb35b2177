/*
 * Keeps the tab's working copy of a portfolio's settings beside the record it came from. The
 * getters read the working fields and the change methods write them; the record stays as opened
 * except for its category, which a save brings up to date for the next comparison. onInit() has to
 * run before the fields mean anything, because the constructor only stores the record.
 */
#pragma once

#include "controller/controller.h"
#include "model/portfolio.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// The "设置" tab of a portfolio page: category, watermark, visibility,
// long-press saving and layout, with the unsaved flag mirrored into the
// page's PortfolioDetailController. Made on the first visit to the tab and
// registered under idTag(portfolio id), so edits survive switching tabs.
class PortfolioSettingController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioSettingController)
public:
    static constexpr int kDefaultWatermarkType = 1;
    static constexpr int kDefaultWatermarkOpacity = 30;

    PortfolioSettingController(Portfolio portfolio, QObject *view);

    [[nodiscard]] const Portfolio &portfolio() const { return m_portfolio; }
    [[nodiscard]] const QList<PortfolioCategory> &catList() const { return m_catList; }
    [[nodiscard]] std::optional<qint64> categoryId() const { return m_categoryId; }
    [[nodiscard]] bool watermarkCheck() const { return m_watermarkCheck; }
    [[nodiscard]] QString defaultWatermark() const;
    [[nodiscard]] const QString &watermarkFile() const { return m_watermarkFile; }
    [[nodiscard]] const std::optional<QString> &watermark() const { return m_watermark; }
    [[nodiscard]] int watermarkType() const { return m_watermarkType; }
    [[nodiscard]] int watermarkOpacity() const { return m_watermarkOpacity; }
    [[nodiscard]] bool captureCheck() const { return m_captureCheck; }
    [[nodiscard]] bool publicCheck() const { return m_publicCheck; }
    [[nodiscard]] bool downEnable() const { return m_downEnable; }
    [[nodiscard]] int displayMode() const { return m_displayMode; }
    [[nodiscard]] bool isSettingChanged() const { return m_settingChanged; }

    void onInit() override;
    // Copies the record into the working fields; it leaves the unsaved flag alone.
    void initSetting();
    QCoro::Task<> loadCatList();

    void changeCategory(qint64 id);
    void changeMarkCheck(bool on);
    void changeWatermarkType(int type);
    void changeWatermarkOpacity(int opacity);
    void changePublic(bool on);
    void changeDownEnable(bool on);
    void changeDisplayMode(int mode);
    // Sets the flag here and in the page's controller. The change methods pass true, a successful
    // save passes false.
    void switchIsSettingChanged(bool changed);

    QCoro::Task<bool> createCat(QString name);
    QCoro::Task<bool> uploadWatermark(QString file);
    // The save's body as it stands.
    [[nodiscard]] QJsonObject saveBody() const;
    // False when the service refused or the controller closed during the request.
    QCoro::Task<bool> saveSetting();

private:
    Portfolio m_portfolio;
    QList<PortfolioCategory> m_catList;
    // Empty while no category is chosen; changeCategory() can replace it but not empty it.
    std::optional<qint64> m_categoryId;
    bool m_watermarkCheck = false;
    // The local file behind m_watermark, set and cleared together with it.
    QString m_watermarkFile;
    // Key of a picture uploaded in this tab; empty if none was, even when the record has a
    // watermark.
    std::optional<QString> m_watermark;
    int m_watermarkType = kDefaultWatermarkType;
    int m_watermarkOpacity = kDefaultWatermarkOpacity;
    bool m_captureCheck = false;
    // Initial value only; initSetting() replaces it from the record.
    bool m_publicCheck = true;
    bool m_downEnable = false;
    int m_displayMode = 1;
    bool m_settingChanged = false;
};
