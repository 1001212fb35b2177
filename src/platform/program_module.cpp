/*
 * Finds a module relative to the running executable, opens it and gives out its entry symbol only
 * after its id matches; a failed path() yields an empty string, which entrySymbol() reports as
 * "not found".
 */
#include "platform/program_module.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace ProgramModule {

std::string path(const Kind &kind)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    // /usr/bin/app gives /usr/lib/qingyouce/ plus the file name.
    return (program.parent_path().parent_path() / "lib" / "qingyouce" / kind.fileName).string();
}

void *entrySymbol(const Kind &kind, const std::string &path, std::string *why)
{
    // RTLD_NOW makes an unresolved function fail here, not at a later call.
    void *handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const char *problem = nullptr;
    void *entry = nullptr;
    if (!handle) {
        const char *error = path.empty() ? nullptr : ::dlerror();
        problem = error ? error : "not found";
    } else {
        // Its id first: nothing else of a module of another build is used.
        const auto *id = static_cast<const char *>(::dlsym(handle, kind.buildIdName));
        // The extra byte compares the terminator, so "ab1" does not match "ab12".
        if (!id || std::strncmp(id, kind.buildId, std::strlen(kind.buildId) + 1) != 0) {
            problem = "it is of another build";
        } else {
            entry = ::dlsym(handle, kind.entryName);
            if (!entry)
                problem = "it has no entry";
        }
    }
    // On success `why` is left untouched.
    if (problem && why)
        *why = problem;
    return entry;
}

} // namespace ProgramModule
