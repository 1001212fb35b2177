#pragma once

#include <QtGlobal>

// The most heap memory held at once while one of these lives, beyond what
// was held when it began, on every thread (every malloc and free the
// address sanitizer sees: Qt's, libjpeg's, libpng's). A bound on memory that
// a loaded machine cannot make flaky, as a bound on time would be. Only one
// at a time; measured in builds with the address sanitizer only
// (available() is false elsewhere).
class AllocationPeak
{
public:
    AllocationPeak();
    ~AllocationPeak();
    AllocationPeak(const AllocationPeak &) = delete;
    AllocationPeak &operator=(const AllocationPeak &) = delete;

    [[nodiscard]] static bool available();
    [[nodiscard]] qint64 bytes() const;
};
