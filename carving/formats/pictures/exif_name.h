// A carved photo's name from its camera's EXIF tags: make, model and the
// time the picture was taken, as "CANON EOS 5D 20200102_101112.jpg".
#pragma once

#include "carving/analysis/analyser_contract.h"
#include "carving/formats/pictures/tiff_directory.h"

namespace orvicel {

// Builds the name from IFD0 of `tiff` into `name`. False (and `name`
// untouched) when IFD0 is damaged or holds no date: a name without a date
// tells nothing a numbered name does not.
bool buildExifName(const TiffHeader& tiff, RawFoundName& name);

}  // namespace orvicel
