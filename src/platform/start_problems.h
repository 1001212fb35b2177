#pragma once

#include <QStringList>

struct AppSettings;
class KvStore;

// What the user must hear of at start: settings that were not taken and a
// store that cannot be saved, one sentence each, naming the setting or file
// and why. Without them every request would only say "系统繁忙".
namespace StartProblems {

QStringList collect(const AppSettings &settings, const KvStore &store);

} // namespace StartProblems
