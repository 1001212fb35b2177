#pragma once

#include "controller/controller.h"
#include "event_bus.h"
#include "model/portfolio.h"

#include <QCoroTask>
#include <QString>

// The state of one open portfolio page: the record (the opener's until the
// first load answers), the column slider, the texts of the title editor and
// the flag of unsaved settings. Registered under idTag(portfolio id).
class PortfolioDetailController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioDetailController)
public:
    static inline const QString kSliderKey = QStringLiteral("sliderPosition"); // shared with the project pages
    static constexpr int kDefaultPosition = 50;
    static constexpr int kWheelStep = 17;

    PortfolioDetailController(QObject *context, Portfolio portfolio);

    [[nodiscard]] const Portfolio &portfolio() const { return m_portfolio; }
    [[nodiscard]] qint64 id() const { return m_portfolio.id; }
    [[nodiscard]] int sliderPosition() const { return m_sliderPosition; }
    [[nodiscard]] const QString &titleText() const { return m_titleText; }
    [[nodiscard]] const QString &descText() const { return m_descText; }
    [[nodiscard]] bool isSettingChanged() const { return m_settingChanged; }

    // The editor's boxes write here; cancelled text stays until the next load.
    void setTitleText(const QString &text) { m_titleText = text; }
    void setDescText(const QString &text) { m_descText = text; }
    // Written by the portfolio's settings only.
    void setSettingChanged(bool changed);

    void onInit() override;
    void onReady() override;
    void onClose() override;

    QCoro::Task<> loadPortfolio();
    void changeSliderPosition(int position);
    // The slider position a wheel notch asks for (towards the user: more columns).
    [[nodiscard]] static int wheelPosition(int current, int deltaY);
    // Sends the editor's texts; false when the title is blank or the service refused.
    QCoro::Task<bool> updatePortfolio();

private:
    void takeTexts();

    Portfolio m_portfolio;
    int m_sliderPosition = kDefaultPosition;
    QString m_titleText;
    QString m_descText;
    bool m_settingChanged = false;
    quint64 m_generation = 0;
    EventBus::Listener m_portfolioUpdatedCallback;
};
