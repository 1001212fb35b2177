#pragma once

#include "platform/app_settings.h"

#include <QString>

class QObject;

namespace ViewUtil {

// Opens one of the service's pages in the browser; while its address is not
// configured, an info bar over `context` says so and names the setting.
void openWebPage(QObject *context, AppSettings::WebPage page, const QString &path = {});

} // namespace ViewUtil
