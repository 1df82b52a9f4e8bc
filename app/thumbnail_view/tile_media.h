// What a tile can show of an entry: a picture (with the kind that says
// where its bytes lie), a video frame, or only the type's icon; and the
// extension the picture decoder is told.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/thumbnails/picture_kind.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

enum class TileMedia : std::uint8_t { iconOnly, picture, video };

TileMedia tileMediaOf(const ScanEntry& entry, std::u16string_view displayName);

// The lower-case ASCII extension of the entry (a carved entry's type's),
// at most 8 characters, "jpeg" read as "jpg"; empty when it has none or it
// is not ASCII.
std::string tileExtensionOf(const ScanEntry& entry, std::u16string_view displayName);

}  // namespace orvicel
