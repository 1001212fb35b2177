/*
 * Fetches the background music with one GET and reduces the reply to a list.
 */
#include "service/back_music_service.h"

QCoro::Task<QList<BackMusic>> BackMusicService::getList()
{
    co_return Reduce::list<BackMusic>(co_await getData(QStringLiteral("/music/list")));
}
