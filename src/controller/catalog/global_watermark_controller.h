#pragma once

#include "controller/controller.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

#include <optional>

// The photographer's global watermark preset of portfolios or of packages,
// as its dialog edits it. GlobalPortSettingController and
// GlobalComboSettingController are its two kinds (registered without tag).
class GlobalWatermarkController : public Controller
{
    Q_OBJECT
public:
    enum class Kind
    {
        Portfolio,
        Combo
    };
    // The preset as loaded (a PortfolioSetting or a ComboSetting).
    struct Preset
    {
        std::optional<QString> watermark;
        std::optional<qint64> watermarkType;
        std::optional<qint64> watermarkOpacity;
        qint64 statusCapture = 0;
    };

    GlobalWatermarkController(Kind kind, QObject *view);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const std::optional<Preset> &setting() const { return m_setting; }
    [[nodiscard]] bool watermarkCheck() const { return m_watermarkCheck; }
    [[nodiscard]] const QString &watermarkFile() const { return m_watermarkFile; }
    [[nodiscard]] const std::optional<QString> &watermark() const { return m_watermark; }
    [[nodiscard]] QString defaultWatermark() const;
    // What the preview and the boxes show when the preset has no value.
    [[nodiscard]] int shownOpacity() const;

    void onReady() override;
    QCoro::Task<> initSetting();
    void changeMarkCheck(bool on);
    void changeWatermarkType(int type);
    void changeWatermarkOpacity(int opacity);
    QCoro::Task<bool> uploadWatermark(QString file);
    [[nodiscard]] QJsonObject saveBody() const;
    QCoro::Task<bool> save();

private:
    const Kind m_kind;
    std::optional<Preset> m_setting;
    bool m_watermarkCheck = false;
    QString m_watermarkFile;
    std::optional<QString> m_watermark;
};

class GlobalPortSettingController final : public GlobalWatermarkController
{
    Q_OBJECT
public:
    explicit GlobalPortSettingController(QObject *view = nullptr)
        : GlobalWatermarkController(Kind::Portfolio, view)
    {}
};

class GlobalComboSettingController final : public GlobalWatermarkController
{
    Q_OBJECT
public:
    explicit GlobalComboSettingController(QObject *view = nullptr)
        : GlobalWatermarkController(Kind::Combo, view)
    {}
};
