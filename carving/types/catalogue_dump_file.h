// The catalogue's HTML rows (catalogue_dump.h) as a file for the developers
// who keep the product's web page: written into the settings folder, never
// over a file that is already there, and never into a folder given
// relatively (the current folder may lie on the drive being recovered).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvicel {

// "rawfileshtml.txt" in the folder, or "rawfileshtml (2).txt" and onwards
// when that name is taken. The rows written, or nothing when no file could
// be made or written whole.
std::optional<std::size_t> writeCatalogueDump(std::u16string_view settingsFolder);

}  // namespace orvicel
