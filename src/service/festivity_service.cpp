/*
 * Fetches the current festivity; an optional carries the reduced reply.
 */
#include "service/festivity_service.h"

QCoro::Task<std::optional<Festivity>> FestivityService::getCurrent()
{
    co_return Reduce::record<Festivity>(co_await getData(QStringLiteral("/festivity/current")));
}
