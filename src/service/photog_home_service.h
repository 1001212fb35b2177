#pragma once

#include "model/photog_home.h"
#include "service/base_service.h"

#include <QJsonObject>

#include <optional>

// The photographer's showcase page of the mini-program.
class PhotogHomeService final : public BaseService
{
public:
    static QCoro::Task<std::optional<PhotogHome>> getInfo();
    // Each save sends one key: "reservable" (1 or 0), "template",
    // "templatePortfolio" (integers), "portfolios" or "tabs" (texts, see
    // PhotogHome::portfoliosText and tabsText). Gives the saved page.
    static QCoro::Task<std::optional<PhotogHome>> save(QJsonObject change);
};
