#include "platform/optional_library.h"

#include <QLibrary>

namespace OptionalLibrary {

Loaded load(const QString &name, int version, std::initializer_list<Function> functions)
{
    // The library stays loaded when this object goes: QLibrary unloads only
    // when told to.
    QLibrary library(name, version);
    if (!library.load())
        return {.missing = Loaded::Missing::Library, .why = library.errorString()};
    for (const Function &function : functions) {
        const QFunctionPointer found = library.resolve(function.name());
        function.set(found);
        if (!found) {
            for (const Function &bound : functions)
                bound.set(nullptr);
            // Qt says only "Unknown error" here.
            return {.missing = Loaded::Missing::Function,
                    .why = QStringLiteral("Cannot resolve symbol \"%1\" in %2")
                               .arg(QLatin1String(function.name()), library.fileName())};
        }
    }
    return {.missing = Loaded::Missing::Nothing, .why = library.errorString()};
}

} // namespace OptionalLibrary
