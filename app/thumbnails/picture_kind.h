// Which entries the thumbnails show as pictures, and for each the kind that
// says where in its file the picture a decoder should get lies: the whole
// file for plain formats, an embedded JPEG for camera RAW and TIFF files.
// Decided by the extension alone, as the explorer's icons are.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "filesystems/store/scan_entry.h"

namespace orvicel {

// The values are the kinds' numbers as the preview rules name them; 7 is
// not a kind.
enum class PictureKind : std::uint8_t {
  plain = 0,             // bmp gif png pcx tga emf wmf ico cur: the whole file
  jpeg = 1,              // jpg thm jpeg: the whole file, once it begins as a JPEG
  tiffRaw = 2,           // orf arw cr2 nrw srf sr2: the first JPEG of the first MiB
  secondJpeg = 3,        // srw: the JPEG (DB or C4 marker) after the first one
  wholeSearch = 4,       // crw mos, a carved rw2: the first JPEG of the first 5 MiB
  retriedRaw = 5,        // nef: as tiffRaw, then once more over the first 6 MiB
  tiff = 6,              // tif tiff: as tiffRaw
  largePreview = 8,      // cr3 crm pef dng, a named rw2: an APP0/APP1 JPEG read
                         // within the first 10 MiB, its end sought a MiB on
  thumbnailSkipped = 9,  // raf x3f: as wholeSearch, the end sought 128 KiB into it
};

// How the entry is named: carved files go by their type's extension, which
// decides rw2 differently (a carved rw2 is found by its embedded JPEG's
// head, a named one is the camera's full file).
enum class PictureNaming : std::uint8_t { ownName, carvedType };

// The kind of an extension (without its dot, any case); none when the
// thumbnails do not show it as a picture.
std::optional<PictureKind> pictureKindOfExtension(std::u16string_view extension, PictureNaming naming);

// The kind of an entry: a carved entry by its type's extension, any other
// by the extension after the last "." of `displayName`; none for folders
// and for entries that are not pictures.
std::optional<PictureKind> pictureKindOf(const ScanEntry &entry, std::u16string_view displayName);

}  // namespace orvicel
