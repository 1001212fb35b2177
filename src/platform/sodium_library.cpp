/*
 * Fills a table of libsodium pointers at run time and hands it out only when the library loaded,
 * its functions were found and its set-up succeeded; otherwise callers get null and the reason
 * goes to stderr.
 */
#include "platform/sodium_library.h"

#include "platform/optional_library.h"

#include <cstdio>

namespace SodiumLibrary {

const Api *api()
{
    return OptionalLibrary::once<Api>([](Api &table) {
        // Needed for the set-up alone, so it stays out of the table that callers get.
        decltype(&::sodium_init) init = nullptr;
        // libsodium.so.23: the file name of the 1.0.x series, which Debian ships
        // as libsodium23.
        const OptionalLibrary::Loaded library = OptionalLibrary::load(QStringLiteral("sodium"), 23,
                                                                      {{init, "sodium_init"},
                                                                       {table.randomBytes, "randombytes_buf"},
                                                                       {table.seal, "crypto_secretbox_easy"},
                                                                       {table.open, "crypto_secretbox_open_easy"}});
        const char *problem = nullptr;
        // The order matters: init may still be null until both kinds of missing are ruled out.
        // sodium_init gives 1 when it was already done, so only a negative result is a failure.
        if (library.missing == OptionalLibrary::Loaded::Missing::Library)
            problem = "not found";
        else if (library.missing == OptionalLibrary::Loaded::Missing::Function)
            problem = "it lacks a function the program calls";
        else if (init() < 0)
            problem = "it could not be set up";
        if (problem)
            std::fprintf(stderr,
                         "qingyouce: the sign-in can be neither kept nor opened: cannot load libsodium (%s: %s)\n",
                         problem, qPrintable(library.why));
        return !problem;
    });
}

} // namespace SodiumLibrary
