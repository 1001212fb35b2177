#pragma once

// One of the parts JpegStrips works with (jpeg_strips.cpp): a band of the
// upright picture, its pixels and the task that draws and encodes it.
//
// Invariants: a band is handed in (launched) only when it is not in flight;
// its fields are set by the launching thread before, and read by its task
// after; once its task says it is done it touches nothing of the band.

#include "imaging/page_buffer.h"
#include "imaging/work_pools.h"

namespace StripParts {

class BandPipeline;

// One band's pixels and where they lie in the upright picture.
struct Band final : PartJob
{
    void work() override;

    BandPipeline *pipeline = nullptr;
    PageBuffer pixels; // its own pages: they leave the process with the band
    int index = 0;     // the band's place from the top
    int y0 = 0;
    int count = 0;
    // Handed to the pool and not yet settled: the launching thread's own,
    // so only it reads or writes it.
    bool inFlight = false;
    // Its task has touched it for the last time: under the pipeline's lock,
    // and once true the task never touches the band again (it may be reused).
    bool done = false;
};

} // namespace StripParts
