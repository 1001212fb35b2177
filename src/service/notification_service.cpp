/*
 * Requests the notification list without paging parameters and reduces the reply.
 */
#include "service/notification_service.h"

QCoro::Task<QList<Noti>> NotificationService::getList()
{
    co_return Reduce::list<Noti>(co_await getData(QStringLiteral("/notification/list")));
}
