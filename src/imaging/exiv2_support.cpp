/*
 * Loads the exiv2 module once and passes metadata reads and rewrites through its table of
 * functions. Reading fills a `SourceMetadata`, which `carryInto` later takes to put the same tags
 * and profile into a re-encoded JPEG. If loading fails, the null entry stays for the life of the
 * process: reads give empty results and JPEGs come back as they were.
 */
#include "imaging/exiv2_support.h"

#include "imaging/exiv2_module.h"
#include "imaging/jpeg_segments.h"
#include "platform/program_module.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace Exiv2Support {

namespace {

constexpr ProgramModule::Kind kModule{Exiv2Module::kFileName, Exiv2Module::kBuildIdName, Exiv2Module::kBuildId,
                                      Exiv2Module::kEntryName};

} // namespace

std::string modulePath()
{
    return ProgramModule::path(kModule);
}

const Exiv2Module::Entry *loadModule(const std::string &path, std::string *why)
{
    std::string problem;
    const auto *entry = ProgramModule::load<Exiv2Module::Entry>(kModule, path, &problem);
    if (!entry) {
        std::fprintf(stderr, "qingyouce: photo tags are neither read nor kept: cannot load %s (%s)\n",
                     path.empty() ? Exiv2Module::kFileName : path.c_str(), problem.c_str());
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
    // A failed load is not tried again. The module's own set-up runs inside the same call, so no
    // thread gets the entry before it is ready.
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
    // Any temporary behind the view lives until this whole statement ends, so the view must not be
    // kept past the call.
    m->read(jpeg ? QByteArrayView(JpegSegments::tagSegments(bytes)) : bytes, found);
    // Has to follow the read, since it replaces the orientation and profile found there.
    if (jpeg) {
        found.orientation = JpegSegments::orientation(bytes);
        found.icc = JpegSegments::iccProfile(bytes);
    }
    for (int i = 0; i < Exiv2Module::kTagCount; ++i) {
        // Absent values are skipped, and `set` would drop a `mapKey` that is not in
        // `ExifMap::keys()`.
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
    // Tested before `module()`, so a picture with nothing to carry does not cause a load.
    if (!source.exif && source.icc.isEmpty())
        return jpeg;
    const Exiv2Module::Entry *m = module();
    if (!m)
        return jpeg;
    return m->carryInto(jpeg, source.exif.get(), source.orientation, source.icc, width, height, pixelsTurned);
}

} // namespace Exiv2Support
