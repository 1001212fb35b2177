#pragma once

#include "model/version_info.h"
#include "service/base_service.h"

#include <optional>

// The latest release of the program.
class VersionService final : public BaseService
{
public:
    // The release whenever the reply carries one, whatever its code.
    static QCoro::Task<std::optional<Version>> getLastVersion();
};
