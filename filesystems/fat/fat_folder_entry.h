// The record that names a folder in its parent, for the explorer.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "disk/mounted_volume.h"
#include "filesystems/fat/fat_folder_records.h"

namespace orvicel {

// Reads the folder at `cluster`; its second slot must be exactly ".." (the
// parent it names, the root for 0, is then listed). Returns the parent's
// first record whose first cluster is this folder and, when `name` is
// given, whose name equals it ignoring case; the parent's own ".." takes
// part as a kind-6 record of its cluster (the root's for 0), "." does not.
// The name is returned with the record. Empty when nothing fits.
std::optional<NamedRecord> fatFindFolderEntry(MountedVolume& volume, EntryChecks& checks, std::uint32_t cluster, std::optional<std::u16string_view> name = {});

}  // namespace orvicel
