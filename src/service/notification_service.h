#pragma once

#include "model/noti.h"
#include "service/base_service.h"

#include <QList>

// The notification feed that the home controller polls.
class NotificationService final : public BaseService
{
public:
    static QCoro::Task<QList<Noti>> getList();
};
