/*
 * Fills the fields through read, as Portfolio declares none itself.
 */
#include "model/portfolio.h"

std::optional<Portfolio> Portfolio::fromJson(const QJsonObject &json)
{
    JsonReader r(json);
    Portfolio p;
    read(r, p);
    return r.finish(std::move(p));
}
