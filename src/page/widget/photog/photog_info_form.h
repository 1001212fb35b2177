#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class HomeController;
class PhotogInfoController;
class PictureBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

// The profile form: the avatar, the nickname, the identity and city, the
// introduction, the contact number and the WeChat QR code, each checked as it
// is edited, and the buttons "取消" and "保存".
class PhotogInfoForm final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoForm)
public:
    static constexpr int kMaxNickname = 15;
    static constexpr int kMaxCity = 20;
    static constexpr int kMaxIntro = 300;
    static constexpr int kMaxContact = 20;
    static constexpr int kThumbRequest = 120;
    static inline const QString kNicknameEmpty = QStringLiteral("昵称不能为空");
    static inline const QString kIntroTooLong = QStringLiteral("字数不能超过300");

    // `home` gives the saved profile the form starts from.
    PhotogInfoForm(PhotogInfoController *controller, HomeController *home, QWidget *parent = nullptr);

    // "不展示", "独立摄影师", "摄影工作室", "大型影楼" for 0 to 3.
    [[nodiscard]] static QStringList identities();

    // Checks every field and shows what fails under its box; true when all pass.
    bool validate();
    // The avatar and QR picks: the system's file dialog, then the upload.
    QCoro::Task<> pickAvatar();
    QCoro::Task<> pickQrCode();
    // "保存".
    QCoro::Task<> save();

    [[nodiscard]] QLineEdit *nicknameBox() const { return m_nickname; }
    [[nodiscard]] QComboBox *identityBox() const { return m_identity; }
    [[nodiscard]] QLineEdit *cityBox() const { return m_city; }
    [[nodiscard]] QPlainTextEdit *introBox() const { return m_intro; }
    [[nodiscard]] QLineEdit *contactBox() const { return m_contact; }
    [[nodiscard]] QString nicknameError() const;
    [[nodiscard]] QString introError() const;
    [[nodiscard]] PictureBox *avatarPicture() const { return m_avatar; }
    [[nodiscard]] PictureBox *qrPicture() const { return m_qrPicture; }
    // Whether the QR area shows the "点击添加" box (no picture yet).
    [[nodiscard]] bool showsQrPlaceholder() const;

private:
    void refreshPictures();
    void checkNickname();
    void checkIntro();

    QPointer<PhotogInfoController> m_controller;
    QPointer<HomeController> m_home;
    qreal m_pxRatio = 1;
    PictureBox *m_avatar;
    QLineEdit *m_nickname;
    QLabel *m_nicknameError;
    QComboBox *m_identity;
    QLineEdit *m_city;
    QPlainTextEdit *m_intro;
    QLabel *m_introError;
    QLineEdit *m_contact;
    QStackedWidget *m_qr;
    PictureBox *m_qrPicture;
};
