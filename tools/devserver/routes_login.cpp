/*
 * Signs a user in with two requests: the first checks the mobile number and keeps a fresh code for
 * it, the second compares the code and starts a session. Both share one table, so a code must be
 * asked for before it can be used.
 */
#include "dev_data.h"
#include "dev_server.h"

#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cstdio>

// Sign-in by SMS code: the code is printed on standard error instead of sent.
DEV_ROUTES(login)
{
    // Static, because the handlers run after this function has returned.
    static QHash<QString, QString> codes; // mobile -> code
    static const QRegularExpression mobileRule(QStringLiteral("^1[3-9]\\d{9}$"));

    server.openRoute("POST", QStringLiteral("/login/code/get"), [](const DevRequest &r) {
        const QString mobile = r.body().value(QStringLiteral("mobileNum")).toString();
        if (!mobileRule.match(mobile).hasMatch())
            return devFail(QStringLiteral("0002"), QStringLiteral("手机号码格式不正确"));
        // Such a number passes the rule above and gets its own refusal code.
        if (mobile.startsWith(QStringLiteral("170")))
            return devFail(QStringLiteral("0007"), QStringLiteral("内测中"));
        // The upper bound is exclusive, so the code runs from 100000 to 999999 and has six digits.
        const QString code = QString::number(QRandomGenerator::global()->bounded(100000, 1000000));
        codes.insert(mobile, code);
        std::fprintf(stderr, "code for %s: %s\n", qPrintable(mobile), qPrintable(code));
        std::fflush(stderr);
        return devOk();
    });

    server.openRoute("POST", QStringLiteral("/login/code"), [&server](const DevRequest &r) {
        const QJsonObject body = r.body();
        const QString mobile = body.value(QStringLiteral("mobileNum")).toString();
        const QString code = body.value(QStringLiteral("code")).toString();
        // An unknown mobile yields an empty string, which an empty code would equal; hence the
        // first test.
        if (code.isEmpty() || codes.value(mobile) != code)
            return devFail(QStringLiteral("0003"), QStringLiteral("验证码错误"));
        // A code is good for one sign-in.
        codes.remove(mobile);
        QJsonObject photog = DevData::instance().photog;
        photog.insert(QStringLiteral("mobileNum"), mobile);
        photog.insert(QStringLiteral("sessionToken"),
                      server.startSession(photog.value(QStringLiteral("id")).toInteger()));
        photog.insert(QStringLiteral("password"), QStringLiteral("never-stored"));
        return devOk(photog);
    });
}
