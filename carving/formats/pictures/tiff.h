// A hit on a TIFF header. A Phase One IIQ states its size; a plain TIFF is
// sized by its structure; a camera photo (and a TIFF whose structure does
// not size it) starts a camera item whose end the carving engine finds
// later, at the next file or where the data stops.
#pragma once

#include <optional>

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/pictures/camera_raw_kind.h"

namespace orvicel {

struct TiffHit {
  // A Phase One IIQ: its size, with the outcome's refined type set. 0 for
  // any other TIFF, and for a hit that is no TIFF at all.
  RawSize iiqSize = rawSizeRejected;
  // The photo to open a camera item for: its RAW type and preview.
  std::optional<CameraRawKind> camera;
  // Where the header says IFD0 lies, and in which byte order.
  std::uint32_t firstDirectory = 0;
  bool bigEndian = false;
};

// Reads the hit's first 128 KiB (what the volume holds of them), or as much
// from IFD0 on where IFD0 lies behind them, and tells which of the two the
// TIFF is; neither when its first directory is damaged or outside the
// volume.
TiffHit analyseTiffHit(RawAnalysis& analysis);

// The size analyser of the TIFF rows: an IIQ's size; a plain TIFF's size
// from its structure, byte-exact; for a camera photo, and a TIFF its
// structure does not size, one unit, with the outcome asking the engine to
// open a camera item of the photo's type, which the next file ends. 0 when
// the hit is no TIFF.
RawSize analyseTiff(RawAnalysis& analysis);

}  // namespace orvicel
