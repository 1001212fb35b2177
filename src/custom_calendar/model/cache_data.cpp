/*
 * Holds the month cache in a function-local static, built on the first call.
 */
#include "custom_calendar/model/cache_data.h"

CacheData &CacheData::getInstance()
{
    static CacheData cache;
    return cache;
}
