/*
 * Builds a TIFF in memory. The header always names offset 8 as the first directory, and the
 * directories follow back to back in the given order. ASCII values longer than four bytes go after
 * all of the directories. A first pass fixes each directory's offset, at 2 + 12 × fields + 4 bytes
 * apiece, so that entries and next-directory links can name any directory while the bytes are
 * written in one forward pass.
 */
#include "tests/carving/formats/pictures/tiff_builder.h"

namespace orvicel::test {

std::string tiffWith(bool bigEndian, const std::vector<TiffDirectorySpec>& directories) {
  const auto u16 = [&](std::uint32_t v) {
    return bigEndian ? std::string{char(v >> 8), char(v)} : std::string{char(v), char(v >> 8)};
  };
  const auto u32 = [&](std::uint32_t v) {
    return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16);
  };
  std::vector<std::uint32_t> offsets;
  std::uint32_t end = 8;
  for (const auto& directory : directories) {
    offsets.push_back(end);
    end += 2 + 12 * static_cast<std::uint32_t>(directory.fields.size()) + 4;
  }
  std::string out = (bigEndian ? std::string("MM\x00\x2A", 4) : std::string("II\x2A\x00", 4)) + u32(8);
  std::string values;
  for (std::size_t d = 0; d < directories.size(); ++d) {
    out += u16(static_cast<std::uint32_t>(directories[d].fields.size()));
    for (const TiffField& field : directories[d].fields) {
      const auto count = static_cast<std::uint32_t>(field.text.size());
      if (field.text.empty()) {
        // directoryOffsetOf is an index into `directories` and must be below its size.
        const std::uint32_t value = field.directoryOffsetOf >= 0 ? offsets[field.directoryOffsetOf] : field.number;
        out += u16(field.tag) + u16(4) + u32(1) + u32(value);
      } else if (count <= 4) {
        out += u16(field.tag) + u16(2) + u32(count) + (field.text + std::string(4 - count, '\0'));
      } else {
        // Values that do not fit in the entry go behind every directory, at `end` plus the bytes
        // that earlier long values took: with one directory of two fields, `end` is 8 + 30 = 38.
        out += u16(field.tag) + u16(2) + u32(count) + u32(end + static_cast<std::uint32_t>(values.size()));
        values += field.text;
      }
    }
    out += u32(directories[d].linkedToNext && d + 1 < directories.size() ? offsets[d + 1] : 0);
  }
  return out + values;
}

}  // namespace orvicel::test
