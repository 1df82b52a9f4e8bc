// The version-resource reader on arbitrary bytes, as a PE file and as a
// bare VS_VERSIONINFO block: nothing may be read outside the bytes, and
// every walk must end.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "app/properties_windows/version_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
  (void)orvicel::parseVersionInfo(bytes);
  (void)orvicel::readProgramVersionInfo([bytes](std::uint64_t offset, std::span<std::byte> into) -> std::size_t {
    if (offset >= bytes.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(into.size(), bytes.size() - offset);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), count, into.begin());
    return count;
  });
  return 0;
}
