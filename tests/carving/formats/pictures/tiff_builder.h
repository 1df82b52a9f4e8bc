// Hand-made TIFF headers for the tests of the TIFF tag readers: directories
// laid out one after the other behind the header, text values behind them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvicel::test {

struct TiffField {
  std::uint16_t tag = 0;
  std::string text;            // an ASCII value (with its NUL) when not empty
  std::uint32_t number = 0;    // else a LONG value
  int directoryOffsetOf = -1;  // else, when not -1, the offset of that directory
};

struct TiffDirectorySpec {
  std::vector<TiffField> fields;
  bool linkedToNext = false;  // its next-directory offset names the one after it
};

std::string tiffWith(bool bigEndian, const std::vector<TiffDirectorySpec>& directories);

}  // namespace orvicel::test
