#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <optional>

// The photographer's income record; money in fen.
struct Wallet
{
    qint64 photogId = 0;
    std::optional<QString> account; // WeChat payout account
    std::optional<QString> name;    // name shown for the WeChat account
    std::optional<QString> accountAlipay;
    std::optional<QString> nameAlipay;
    qint64 income = 0;
    qint64 withdraw = 0;
    qint64 balance = 0;
    qint64 balanceFroze = 0;

    [[nodiscard]] bool hasWxAccount() const { return !account.value_or(QString()).isEmpty(); }
    [[nodiscard]] bool hasAliAccount() const
    {
        return !accountAlipay.value_or(QString()).isEmpty() && !nameAlipay.value_or(QString()).isEmpty();
    }

    static std::optional<Wallet> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

// The signed-in photographer as the service sends it. Times in milliseconds
// since the epoch, storage in KB.
struct Photog
{
    qint64 id = 0;
    std::optional<QString> sessionToken;
    QString mobileNum;
    QString avatar;
    QString nickname;
    std::optional<qint64> gender;
    std::optional<qint64> type; // 1 independent photographer, 2 studio, 3 large studio
    std::optional<QString> province;
    std::optional<QString> city;
    std::optional<qint64> years;
    std::optional<QString> intro;
    std::optional<QString> contactNum;
    qint64 showContactNum = 1;
    std::optional<QString> wxQrCode;
    qint64 showWxQrCode = 1;
    QString infoCover;
    QString platform;
    qint64 storage = 0;
    qint64 storageUsed = 0;
    qint64 lastUpdateTime = 0;
    qint64 createTime = 0;
    Wallet wallet;
    qint64 storageDefault = 0; // the account's default quota, KB
    qint64 feeRate = 0;        // withdrawal fee, tenths of a percent

    static std::optional<Photog> fromJson(const QJsonObject &json);
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(Photog)
Q_DECLARE_METATYPE(Wallet)
