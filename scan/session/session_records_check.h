// Whether the records a session brought back could have come from a scan
// of the volume they are to be shown for. A file may have been changed in
// a way its structure does not show (one written without checksums); its
// records are held to the bounds the scans themselves keep before any of
// them reaches a listing or a saver.
#pragma once

#include <optional>

#include "disk/mounted_volume.h"
#include "filesystems/store/result_lists.h"
#include "scan/session/session_trailer.h"

namespace orvicel {

// The first list holding a record no scan of `volume` lists: a first
// cluster past its last one, a file larger than its file system allows, a
// carved file that starts or ends outside it, an NTFS record number wider
// than 48 bits. None when every record holds.
std::optional<SessionBlockId> findRecordOutOfBounds(const ResultLists& lists, const MountedVolume& volume);

}  // namespace orvicel
