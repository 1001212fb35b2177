#include "imaging/exiv2_support.h"

#include "imaging/exiv2_module.h"
#include "imaging/jpeg_segments.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>

namespace Exiv2Support {

// The module sits in lib/qingyouce beside the program's bin (an install, the
// package) or beside the build's src and tests folders (a build tree).
std::string modulePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    return (program.parent_path().parent_path() / "lib" / "qingyouce" / Exiv2Module::kFileName).string();
}

const Exiv2Module::Entry *loadModule(const std::string &path, std::string *why)
{
    void *handle = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    const char *problem = nullptr;
    const Exiv2Module::Entry *entry = nullptr;
    if (!handle) {
        const char *error = path.empty() ? nullptr : ::dlerror();
        problem = error ? error : "not found";
    } else {
        // Its id first: nothing else of a module of another build is used.
        const auto *id = static_cast<const char *>(::dlsym(handle, Exiv2Module::kBuildIdName));
        if (!id || std::strncmp(id, Exiv2Module::kBuildId, sizeof Exiv2Module::kBuildId) != 0) {
            problem = "it is of another build";
        } else {
            const auto fn = reinterpret_cast<Exiv2ModuleEntryFn>(::dlsym(handle, Exiv2Module::kEntryName));
            entry = fn ? fn() : nullptr;
            if (!entry)
                problem = "it has no entry";
        }
    }
    if (problem) {
        std::fprintf(stderr, "qingyouce: photo tags are neither read nor kept: cannot load %s (%s)\n",
                     path.empty() ? Exiv2Module::kFileName : path.c_str(), problem);
        if (why)
            *why = problem;
    }
    return entry;
}

namespace {

const Exiv2Module::Entry *module()
{
    static std::once_flag once;
    static const Exiv2Module::Entry *entry = nullptr;
    std::call_once(once, [] {
        entry = loadModule(modulePath());
        if (entry)
            entry->ensureReady();
    });
    return entry;
}

} // namespace

bool ensureReady()
{
    return module() != nullptr;
}

SourceMetadata read(QByteArrayView bytes)
{
    SourceMetadata out;
    const Exiv2Module::Entry *m = module();
    if (!m || bytes.isEmpty())
        return out;
    Exiv2Module::Read found;
    // A JPEG's tags reach exiv2 alone: it joins a colour profile split over
    // many segments by growing it once a segment (the square of its size),
    // and its reading of how the photo stands is the program's own.
    const bool jpeg = bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0;
    m->read(jpeg ? QByteArrayView(JpegSegments::tagSegments(bytes)) : bytes, found);
    if (jpeg) {
        found.orientation = JpegSegments::orientation(bytes);
        found.icc = JpegSegments::iccProfile(bytes);
    }
    for (int i = 0; i < Exiv2Module::kTagCount; ++i) {
        if (found.values[i])
            out.map.set(QLatin1String(Exiv2Module::kTags[i].mapKey), std::move(found.values[i]));
    }
    out.orientation = found.orientation;
    out.exif = std::move(found.exif);
    out.icc = std::move(found.icc);
    return out;
}

QByteArray carryInto(const QByteArray &jpeg, const SourceMetadata &source, int width, int height, bool pixelsTurned)
{
    if (!source.exif && source.icc.isEmpty())
        return jpeg;
    const Exiv2Module::Entry *m = module();
    if (!m)
        return jpeg;
    return m->carryInto(jpeg, source.exif.get(), source.orientation, source.icc, width, height, pixelsTurned);
}

} // namespace Exiv2Support
