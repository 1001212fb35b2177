#pragma once

#include "model/photog.h"
#include "service/base_service.h"

#include <QString>

// Sign-in by SMS code. "0007" on a code request: the number may not sign in
// during the closed test.
class LoginService final : public BaseService
{
public:
    static QCoro::Task<PlainResult> getCode(QString mobileNum);
    // On "0000" the data is the signed-in photographer with its session token.
    static QCoro::Task<Result<Photog>> loginByCode(QString mobileNum, QString code);
};
