/*
 * Fetches the latest version in one request without parameters.
 */
#include "service/version_service.h"

QCoro::Task<std::optional<Version>> VersionService::getLastVersion()
{
    co_return Reduce::data<Version>(co_await getData(QStringLiteral("/version/last")));
}
