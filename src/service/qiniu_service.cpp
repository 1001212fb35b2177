/*
 * Asks for an upload token and reduces the reply to plain text.
 */
#include "service/qiniu_service.h"

QCoro::Task<QString> QiniuService::getUploadKey()
{
    co_return Reduce::text(co_await getData(QStringLiteral("/qiniu/token")));
}
