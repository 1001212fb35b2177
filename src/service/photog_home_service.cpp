/*
 * Reads the photographer's showcase page and saves changes to it, sending the caller's JSON body
 * unaltered and reducing both replies to an optional page.
 */
#include "service/photog_home_service.h"

QCoro::Task<std::optional<PhotogHome>> PhotogHomeService::getInfo()
{
    co_return Reduce::record<PhotogHome>(co_await getData(QStringLiteral("/photog/home/info")));
}

QCoro::Task<std::optional<PhotogHome>> PhotogHomeService::save(QJsonObject change)
{
    co_return Reduce::record<PhotogHome>(co_await postData(QStringLiteral("/photog/home/save"), change));
}
