#pragma once

#include "service/base_service.h"

#include <QString>

// Upload tokens of the cloud object store.
class QiniuService final : public BaseService
{
public:
    // The token, or the empty text on any failure.
    static QCoro::Task<QString> getUploadKey();
};
