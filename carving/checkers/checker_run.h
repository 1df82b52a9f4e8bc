// Running a content checker on a deleted file's first cluster of a mounted
// volume: the start test on the cluster's bytes and, for the types that name
// an end pattern, the test of the bytes where the file ends if it is
// contiguous. A proven end sets the entry's end-verified byte and, on FAT
// volumes, marks the file's clusters in the allocation map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "carving/checkers/content_checker.h"
#include "disk/mounted_volume.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

// `buffer` holds the cluster (it is at least one cluster, two sectors and
// 1,056 bytes long); the start test sees the cluster's bytes alone. The
// checker may read over the buffer. True when the
// start test holds; the end test only decides the end-verified byte and the
// marks. A read that fails is no proof: the start of a CD image then is not
// accepted, and an end is not verified.
bool runContentChecker(MountedVolume& volume, std::uint32_t cluster, ScanEntry& entry, std::span<std::byte> buffer,
                       const ContentChecker& checker);

}  // namespace orvicel
