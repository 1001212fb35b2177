/*
 * Gathers the settings' errors first, then the store's problem if it has one; empty when neither
 * reports anything.
 */
#include "platform/start_problems.h"

#include "platform/app_settings.h"
#include "platform/kv_store.h"

namespace StartProblems {

QStringList collect(const AppSettings &settings, const KvStore &store)
{
    QStringList problems = settings.errors;
    if (!store.problem().isEmpty())
        problems << store.problem();
    return problems;
}

} // namespace StartProblems
