#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class BusinessCard;
class HomeController;
class PhotogInfoCardController;
class PictureBox;
class QLabel;
class RemotePicture;
class ToggleSwitch;

// The business card: on the left the card as clients receive it with
// "下载名片"; on the right whether it shows the contact number and the WeChat
// QR code and which background it has, saved with "保存设置". Its controller
// is registered while it is open.
class PhotogInfoCardDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoCardDialog)
public:
    static constexpr int kPanelWidth = 480;
    static constexpr int kPanelHeight = 720;
    static constexpr int kCoverPreview = 150;
    static constexpr int kCoverRequest = 400;
    static inline const QString kSaved = QStringLiteral("图片已保存");

    explicit PhotogInfoCardDialog(HomeController *home, QWidget *parent = nullptr);

    // Shows it as a modal dialog; `barrierCloses`: a black barrier of 80 %
    // whose click closes it (the photographer page).
    static void open(HomeController *home, bool barrierCloses = false);

    // "青柚册名片_" + the local time to the millisecond (17 digits) + ".png".
    [[nodiscard]] static QString suggestedName(qint64 nowMs);

    [[nodiscard]] PhotogInfoCardController *controller() const;
    [[nodiscard]] BusinessCard *card() const { return m_card; }
    [[nodiscard]] ToggleSwitch *contactSwitch() const { return m_contactSwitch; }
    [[nodiscard]] ToggleSwitch *qrSwitch() const { return m_qrSwitch; }
    [[nodiscard]] QWidget *settingButtons() const { return m_buttons; }
    [[nodiscard]] PictureBox *coverPreview() const { return m_cover; }

    // "下载名片": the card as a PNG at max(device pixel ratio, 3), saved where
    // the photographer says.
    QCoro::Task<> download();
    QCoro::Task<> pickCover();

private:
    QWidget *buildSettings();
    void refresh();

    QPointer<PhotogInfoCardController> m_controller;
    QPointer<HomeController> m_home;
    qreal m_pxRatio = 1;
    BusinessCard *m_card = nullptr;
    RemotePicture *m_miniCode = nullptr; // the mini-program code, decoded off the UI thread
    ToggleSwitch *m_contactSwitch = nullptr;
    QLabel *m_contactWord = nullptr;
    ToggleSwitch *m_qrSwitch = nullptr;
    QLabel *m_qrWord = nullptr;
    PictureBox *m_cover = nullptr;
    QWidget *m_buttons = nullptr;
};
