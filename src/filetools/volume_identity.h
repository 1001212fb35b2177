#pragma once

#include <QByteArray>

// What names the volume a folder lies on whatever mount it is, so that a
// card taken out and put back is known again: a FAT card's volume serial,
// else the file system's UUID (asked of the kernel, then of udev's record of
// the block device). Empty where neither is known (a tmpfs on an older
// kernel, a network folder). Blocking: call from a worker.
namespace VolumeIdentity {

// "fat:" and the serial, or "uuid:" and the UUID; empty when unknown.
[[nodiscard]] QByteArray volumeOf(int fd);

// The folder open as `fd`, as a path from the root of its volume (a bind
// mount's own root included), found through the mount whose legacy id is
// `mountId`; empty when it cannot be told.
[[nodiscard]] QByteArray pathWithin(int fd, quint64 mountId);

} // namespace VolumeIdentity
