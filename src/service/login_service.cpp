/*
 * Signs in by two separate requests: one asks for a code for a mobile number, the other posts
 * number and code together. Nothing is remembered between them, so the caller passes the number
 * twice.
 */
#include "service/login_service.h"

// Maps are built before each co_await (g++ 12, see photo_draft_service.cpp).

QCoro::Task<PlainResult> LoginService::getCode(QString mobileNum)
{
    const QJsonObject body{{QStringLiteral("mobileNum"), mobileNum}};
    co_return Reduce::envelope<QJsonValue>(co_await postData(QStringLiteral("/login/code/get"), body));
}

QCoro::Task<Result<Photog>> LoginService::loginByCode(QString mobileNum, QString code)
{
    const QJsonObject body{{QStringLiteral("mobileNum"), mobileNum}, {QStringLiteral("code"), code}};
    co_return Reduce::envelope<Photog>(co_await postData(QStringLiteral("/login/code"), body));
}
