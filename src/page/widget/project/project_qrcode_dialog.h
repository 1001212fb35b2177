#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

class ProjectDetailController;
class ProjectQrcodeController;
class QAbstractButton;
class QLineEdit;
class ShareCodeCard;
class ToggleSwitch;

// "分享选片": the picking password and the limit on pickers, then the codes.
// Registers the project's ProjectQrcodeController (the first registration
// wins; the project page removes it) and points its messages at itself.
class ProjectQrcodeDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProjectQrcodeDialog)
public:
    // `detail` holds the project shared (its title and whether picking is over).
    ProjectQrcodeDialog(qint64 projectId, ProjectDetailController *detail, QWidget *parent = nullptr);

    static void open(qint64 projectId, ProjectDetailController *detail);

    [[nodiscard]] ProjectQrcodeController *controller() const;
    QCoro::Task<> shareNow();

private:
    void refresh();

    const qint64 m_projectId;
    QPointer<ProjectDetailController> m_detail;
    QPointer<ProjectQrcodeController> m_controller;
    ToggleSwitch *m_pwdSwitch;
    ToggleSwitch *m_limitSwitch;
    QWidget *m_pwdBox;
    QWidget *m_limitBox;
    QLineEdit *m_pwdEdit;
    QLineEdit *m_limitEdit;
    QAbstractButton *m_generate;
};

// The codes of a share: the mini-program code and a QR code of the browser
// picking link, with the project's title and password.
class QrDialog final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QrDialog)
public:
    QrDialog(const QString &title, const QJsonObject &data, const QString &password, QWidget *parent = nullptr);

    static void open(const QString &title, const QJsonObject &data, const QString &password);

    [[nodiscard]] ShareCodeCard *miniCard() const { return m_miniCard; }
    [[nodiscard]] ShareCodeCard *h5Card() const { return m_h5Card; }
    // "选片小程序-" or "选片二维码-", the title as it stands, ".png".
    [[nodiscard]] QString suggestedName(const ShareCodeCard *card) const;
    // Writes the card (without its band) as a PNG where the photographer says.
    QCoro::Task<bool> saveCard(ShareCodeCard *card);

private:
    QString m_title;
    ShareCodeCard *m_miniCard = nullptr;
    ShareCodeCard *m_h5Card = nullptr;
};
