#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <optional>

class FlowLayout;
class PortfolioSettingController;
class QComboBox;
class QLabel;
class QPushButton;
class ToggleSwitch;
class WatermarkSection;
class WatermarkSettingRows;

// The "设置" tab of a portfolio page: category chips with "#添加", the
// watermark, "是否公开", "开启长按保存", "默认布局", and "保存设置" while
// something is unsaved. Drawn from the page's PortfolioSettingController.
class PortfolioSettingView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortfolioSettingView)
public:
    static constexpr int kWidth = 560;

    explicit PortfolioSettingView(PortfolioSettingController *controller, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *saveButton() const { return m_save; }
    [[nodiscard]] WatermarkSection *watermarkSection() const;
    QCoro::Task<> addCategory();
    QCoro::Task<> save();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    QPointer<PortfolioSettingController> m_controller;
    QWidget *m_chips = nullptr;
    FlowLayout *m_chipFlow = nullptr;
    WatermarkSettingRows *m_watermark = nullptr;
    ToggleSwitch *m_public = nullptr;
    QLabel *m_publicHint = nullptr;
    ToggleSwitch *m_down = nullptr;
    QLabel *m_downHint = nullptr;
    QComboBox *m_layout = nullptr;
    QPushButton *m_save = nullptr;
    QList<qint64> m_chipIds;
};
