#pragma once

class QCoreApplication;

// Qt's own texts (the file dialogs, the standard buttons, a line edit's menu)
// in Chinese, as the rest of the program speaks, whatever the system's
// language. Qt's translation files come with the system; without them those
// texts stay in English. Call once; true when they were loaded.
namespace QtTranslations {
bool install(QCoreApplication &app);
}
