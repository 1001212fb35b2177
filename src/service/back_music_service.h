#pragma once

#include "model/back_music.h"
#include "service/base_service.h"

#include <QList>

// The background music that a project's settings can choose.
class BackMusicService final : public BaseService
{
public:
    static QCoro::Task<QList<BackMusic>> getList();
};
