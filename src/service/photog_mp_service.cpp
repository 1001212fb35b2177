/*
 * Reads the state of the message reminders, switches them on or off and fetches the binding code;
 * all four requests, the switches included, go through getData without parameters.
 */
#include "service/photog_mp_service.h"

QCoro::Task<std::optional<PhotogMp>> PhotogMpService::getInfo()
{
    co_return Reduce::record<PhotogMp>(co_await getData(QStringLiteral("/mp/info")));
}

QCoro::Task<bool> PhotogMpService::openMsg()
{
    co_return Reduce::flag(co_await getData(QStringLiteral("/mp/msg/open")));
}

QCoro::Task<bool> PhotogMpService::closeMsg()
{
    co_return Reduce::flag(co_await getData(QStringLiteral("/mp/msg/close")));
}

QCoro::Task<std::optional<QString>> PhotogMpService::getQrCode()
{
    co_return Reduce::record<QString>(co_await getData(QStringLiteral("/mp/qr/bind")));
}
