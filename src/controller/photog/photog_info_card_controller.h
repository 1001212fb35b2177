#pragma once

#include "controller/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class HomeController;

// The business card dialog's state: the two switches, the background uploaded
// while it is open and the mini-program code the card carries. Registered
// without a tag by the dialog, which removes it when it closes.
class PhotogInfoCardController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoCardController)
public:
    static constexpr qint64 kCoverMaxPixels = 5'000'000;
    static inline const QString kSaveFailed = QStringLiteral("系统繁忙，请稍后再试");

    explicit PhotogInfoCardController(QObject *dialog = nullptr);

    void onInit() override;
    void onReady() override;

    [[nodiscard]] bool showContactNum() const { return m_showContactNum; }
    [[nodiscard]] bool showWxQrCode() const { return m_showWxQrCode; }
    [[nodiscard]] const std::optional<QString> &infoCover() const { return m_infoCover; }
    [[nodiscard]] const std::optional<QString> &coverFile() const { return m_coverFile; }
    [[nodiscard]] const std::optional<QString> &miniCode() const { return m_miniCode; }
    [[nodiscard]] bool settingChanged() const { return m_settingChanged; }

    void setShowContactNum(bool on);
    void setShowWxQrCode(bool on);

    QCoro::Task<> loadMiniCode();
    // The switches as saved, no new background, nothing changed.
    void initSetting();
    // The background goes up re-encoded within kCoverMaxPixels.
    QCoro::Task<> uploadCover(QString file);
    // Sends the switches and, when one was uploaded since initSetting, the
    // background. On acceptance starts the reload of the photographer and
    // clears settingChanged.
    QCoro::Task<bool> save();

private:
    QPointer<HomeController> m_home;
    bool m_showContactNum = true;
    bool m_showWxQrCode = true;
    std::optional<QString> m_infoCover;
    std::optional<QString> m_coverFile;
    std::optional<QString> m_miniCode;
    bool m_settingChanged = false;
};
