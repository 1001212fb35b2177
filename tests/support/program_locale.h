#pragma once

#include "platform/qt_translations.h"

#include <QtGlobal>

// The program takes its locale before its application object is made; a test
// that checks what Qt formats does the same, from a static initialiser (it
// runs before the test's main makes the application), on a machine whose own
// locale is English:
//
//     static const bool kLocale = ProgramLocale::takeOnEnglishMachine();
namespace ProgramLocale {

inline bool takeOnEnglishMachine()
{
    qputenv("LANG", "en_US.UTF-8");
    qputenv("LANGUAGE", "en_US");
    qunsetenv("LC_ALL");
    QtTranslations::useChineseLocale();
    return true;
}

} // namespace ProgramLocale
