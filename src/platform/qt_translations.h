#pragma once

class QCoreApplication;

// The program speaks Chinese (China) whatever the machine's language: Qt's
// own texts and what Qt formats.
namespace QtTranslations {

// The program's locale, Chinese (China), for everything Qt formats: numbers,
// dates and sizes in the program's widgets and in Qt's file dialog, whose list
// reads the system's locale itself. Call before the application object is
// made: Qt takes the system's locale from the environment at its first use
// and keeps it. The environment is left as it was (libraries and programs
// started from here keep the machine's locale).
void useChineseLocale();

// Qt's own texts (the file dialogs, the standard buttons, a line edit's menu)
// in Chinese, as the rest of the program speaks. Qt's translation files come
// with the system; without them those texts stay in English. The few texts
// of the file dialog's list those files leave out (the type "Folder") are the
// program's own. Call once; true when Qt's files were loaded.
bool install(QCoreApplication &app);

} // namespace QtTranslations
