#pragma once

#include "controller/controller.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

class HomeController;

// The profile dialog's state: the values of the update it sends and the
// pictures uploaded while it is open. Registered without a tag by the dialog,
// which removes it when it closes.
class PhotogInfoController final : public Controller
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PhotogInfoController)
public:
    // The avatar goes up as it is: a file of this many kilobytes (of 1000
    // bytes) or more is refused.
    static constexpr qint64 kAvatarMaxKb = 1024;
    static constexpr qint64 kQrMaxPixels = 2'000'000;
    static inline const QString kAvatarTooLarge = QStringLiteral("头像不能超过1M");
    static inline const QString kSaveFailed = QStringLiteral("系统繁忙，请稍后再试");

    explicit PhotogInfoController(QObject *dialog = nullptr);

    void onInit() override;

    [[nodiscard]] const QString &nickname() const { return m_nickname; }
    [[nodiscard]] const std::optional<qint64> &type() const { return m_type; }
    [[nodiscard]] const std::optional<QString> &city() const { return m_city; }
    [[nodiscard]] const std::optional<QString> &intro() const { return m_intro; }
    [[nodiscard]] const std::optional<QString> &contactNum() const { return m_contactNum; }
    [[nodiscard]] const std::optional<QString> &avatar() const { return m_avatar; }
    [[nodiscard]] const std::optional<QString> &avatarFile() const { return m_avatarFile; }
    [[nodiscard]] const std::optional<QString> &wxQrCode() const { return m_wxQrCode; }
    [[nodiscard]] const std::optional<QString> &wxQrCodeFile() const { return m_wxQrCodeFile; }
    [[nodiscard]] bool isUploading() const { return m_uploads > 0; }

    // The boxes of the form; each edit is kept as typed.
    void setNickname(const QString &text) { m_nickname = text; }
    void setType(qint64 type) { m_type = type; }
    void setCity(const QString &text) { m_city = text; }
    void setIntro(const QString &text) { m_intro = text; }
    void setContactNum(const QString &text) { m_contactNum = text; }

    // Whether an avatar file of `bytes` may go up.
    [[nodiscard]] static bool avatarSizeAllowed(qint64 bytes) { return bytes / 1000 < kAvatarMaxKb; }

    // The avatar pick's answer: refused with "头像不能超过1M" when too large, else uploaded.
    QCoro::Task<> pickAvatar(QString file);
    QCoro::Task<> uploadAvatar(QString file);
    // The QR picture goes up re-encoded within kQrMaxPixels.
    QCoro::Task<> uploadQrCode(QString file);

    // Sends the update: the nickname always, the rest only when held. On
    // acceptance starts the reload of the photographer and gives true.
    QCoro::Task<bool> save();

private:
    QCoro::Task<> upload(QString file, bool avatar);

    QPointer<HomeController> m_home;
    QString m_nickname;
    std::optional<qint64> m_type;
    std::optional<QString> m_city;
    std::optional<QString> m_intro;
    std::optional<QString> m_contactNum;
    std::optional<QString> m_avatar;
    std::optional<QString> m_avatarFile;
    std::optional<QString> m_wxQrCode;
    std::optional<QString> m_wxQrCodeFile;
    int m_uploads = 0;
};
