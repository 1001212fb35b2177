/*
 * Declares a stateless, static request that yields at most one festivity.
 */
#pragma once

#include "model/festivity.h"
#include "service/base_service.h"

#include <optional>

// The current promotion.
class FestivityService final : public BaseService
{
public:
    static QCoro::Task<std::optional<Festivity>> getCurrent();
};
