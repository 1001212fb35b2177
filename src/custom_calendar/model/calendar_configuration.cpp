/*
 * Turns a selection mode into its qualified name, spelled exactly as the enumerator is; a value
 * outside the enum gives a null string.
 */
#include "custom_calendar/model/calendar_configuration.h"

QString toString(CalendarSelectedMode mode)
{
    switch (mode) {
    case CalendarSelectedMode::singleSelect:
        return QStringLiteral("CalendarSelectedMode.singleSelect");
    case CalendarSelectedMode::multiSelect:
        return QStringLiteral("CalendarSelectedMode.multiSelect");
    case CalendarSelectedMode::mutltiStartToEndSelect:
        return QStringLiteral("CalendarSelectedMode.mutltiStartToEndSelect");
    }
    return {};
}
