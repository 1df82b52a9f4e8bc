// What a TIFF header at a hit says about the photo behind it: the camera
// RAW type its maker tags point to, and where its JPEG preview lies. The
// carving engine opens a camera item with these; the preview location
// serves thumbnails too.
#pragma once

#include <cstdint>
#include <optional>

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/pictures/tiff_directory.h"

namespace orvicel {

struct JpegPreview {
  std::uint32_t offset = 0;  // from the TIFF header
  std::uint32_t length = 0;
};

struct CameraRawKind {
  RawTypeIndex type = noRawType;
  JpegPreview preview;
};

// The RAW type by IFD0's Make, Model, XMP and DNG tags (a TIFF of no known
// maker stays a TIFF), with the preview IFD0 names. IFD0 is read where the
// header says, however far behind the image data a writer put it. None when
// IFD0 is not inside the bytes given or holds more entries than a
// directory may.
std::optional<CameraRawKind> cameraRawKind(const TiffHeader& tiff);

// The EXIF thumbnail: the preview tags of IFD0, the EXIF directory and IFD1,
// later ones overriding earlier ones. None when IFD0 holds more entries than
// a directory may.
std::optional<JpegPreview> exifThumbnailLocation(const TiffHeader& tiff);

}  // namespace orvicel
