#pragma once

// A module of the program's own (a shared object under lib/qingyouce, loaded
// on first use so that the start does not pay the loader for the library it
// wraps). Each module carries an id made at configure time from its header,
// the compiler and Qt; it is compared before anything else of the module is
// used, so a module of another build (a package upgraded under a running
// program) is never handed a structure of another layout.

#include <string>

namespace ProgramModule {

// What names a module and its two symbols: a C string holding its id, and a
// function without arguments giving its entry.
struct Kind
{
    const char *fileName;    // e.g. "libqingyouce-exiv2.so"
    const char *buildIdName; // the symbol of the id
    const char *buildId;     // the id the program was built with
    const char *entryName;   // the symbol of the entry function
};

// Where the program looks for it: lib/qingyouce one folder above its own (an
// install, the package), or beside the build's src, tests and bench folders.
std::string path(const Kind &kind);

// The entry function of the module at `path`: null, with the reason in
// `why`, when it cannot be loaded, is of another build or lacks the function.
// Loaded once and kept.
void *entrySymbol(const Kind &kind, const std::string &path, std::string *why);

// The module at `path`'s entry: null, with the reason in `why`, as above or
// when its entry function gives none.
template <typename Entry> const Entry *load(const Kind &kind, const std::string &path, std::string *why)
{
    void *symbol = entrySymbol(kind, path, why);
    const Entry *entry = symbol ? reinterpret_cast<const Entry *(*)()>(symbol)() : nullptr;
    if (symbol && !entry && why)
        *why = "it has no entry";
    return entry;
}

} // namespace ProgramModule
