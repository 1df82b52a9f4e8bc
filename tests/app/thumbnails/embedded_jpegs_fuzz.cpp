// The search for whole embedded JPEGs over hostile bytes: it ends, and
// what it finds lies inside the bytes, begins as a JPEG, ends with its end
// mark and has a size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "app/thumbnails/embedded_jpegs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  if (const auto found = orvicel::largestEmbeddedJpeg(bytes)) {
    if (found->offset > size || found->length > size - found->offset || found->length < 4) std::abort();
    const std::uint8_t* first = data + found->offset;
    const std::uint8_t* last = first + found->length - 2;
    if (first[0] != 0xFF || first[1] != 0xD8 || last[0] != 0xFF || last[1] != 0xD9) std::abort();
    if (found->size.width <= 0 || found->size.height <= 0) std::abort();
  }
  return 0;
}
