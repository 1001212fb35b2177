#include "platform/sodium_library.h"

#include <QLibrary>

#include <cstdio>

namespace SodiumLibrary {

const Api *api()
{
    static const Api *loaded = []() -> const Api * {
        // libsodium.so.23: the file name of the 1.0.x series, which Debian ships
        // as libsodium23.
        static QLibrary library(QStringLiteral("sodium"), 23);
        static Api table;
        const char *problem = nullptr;
        if (!library.load()) {
            problem = "not found";
        } else {
            const auto bind = [](auto &slot, const char *name) {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library.resolve(name));
            };
            decltype(&::sodium_init) init = nullptr;
            bind(init, "sodium_init");
            bind(table.randomBytes, "randombytes_buf");
            bind(table.seal, "crypto_secretbox_easy");
            bind(table.open, "crypto_secretbox_open_easy");
            if (!init || !table.randomBytes || !table.seal || !table.open)
                problem = "it lacks a function the program calls";
            else if (init() < 0)
                problem = "it could not be set up";
        }
        if (problem) {
            std::fprintf(stderr,
                         "qingyouce: the sign-in can be neither kept nor opened: cannot load libsodium (%s: %s)\n",
                         problem, qPrintable(library.errorString()));
            return nullptr;
        }
        return &table;
    }();
    return loaded;
}

} // namespace SodiumLibrary
