/*
 * Turns the storage stack's raw answers into a drive's name and size. parseDeviceDescriptor takes
 * the bus type and the vendor and product texts out of the returned bytes. driveName joins and
 * cleans those texts, or falls back to a size label. The size and sector helpers work from the
 * device length and geometry, using 512-byte sectors wherever none was reported.
 */
#include "disk/drives/drive_description.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/little_endian.h"
#include "core/number_text.h"

namespace orvicel {
namespace {

// Version, size, device type and modifier, removable, queueing, then the
// four text offsets and the bus type.
constexpr std::size_t vendorOffsetAt = 12;
constexpr std::size_t productOffsetAt = 16;
constexpr std::size_t busTypeAt = 28;
constexpr std::size_t fixedBytes = 32;
constexpr std::uint32_t defaultSectorBytes = 512;

// Reads the 32-bit offset stored at offsetField and copies bytes from there up to a zero or the
// buffer's end. An offset of 0, or one at or past the end, gives nothing. The only caller checks
// for 32 bytes first, so the offset field itself lies inside the buffer.
std::optional<std::string> textAt(std::span<const std::uint8_t> returned, std::size_t offsetField) {
  const std::uint32_t offset = loadLittleEndian<std::uint32_t>(returned.data() + offsetField);
  if (offset == 0 || offset >= returned.size()) return std::nullopt;
  std::string text;
  for (std::size_t i = offset; i < returned.size() && returned[i] != 0; ++i) text.push_back(static_cast<char>(returned[i]));
  return text;
}

bool unfitForName(char c) {
  return std::string_view("\"*/:?\\|").find(c) != std::string_view::npos;
}

void appendCleaned(std::u16string& name, std::string_view text) {
  for (const char raw : text) {
    const auto byte = static_cast<unsigned char>(raw);
    // Control bytes 1 to 31 and every byte of 0x80 or more are dropped. A space is kept only when
    // the name does not already end in one. For example, WD, two spaces and "Blue" in quotes
    // becomes "WD Blue ", and the caller then trims the trailing space.
    if ((byte >= 1 && byte <= 31) || byte >= 0x80) continue;
    const char16_t c = unfitForName(raw) ? u' ' : static_cast<char16_t>(byte);
    if (c == u' ' && !name.empty() && name.back() == u' ') continue;
    name.push_back(c);
  }
}

}  // namespace

std::optional<DeviceDescriptor> parseDeviceDescriptor(std::span<const std::uint8_t> returned) {
  if (returned.size() < fixedBytes) return std::nullopt;
  DeviceDescriptor descriptor;
  descriptor.busType = loadLittleEndian<std::uint32_t>(returned.data() + busTypeAt);
  descriptor.vendor = textAt(returned, vendorOffsetAt);
  descriptor.product = textAt(returned, productOffsetAt);
  return descriptor;
}

std::u16string driveName(const DeviceDescriptor& descriptor, std::uint64_t sizeBytes) {
  std::u16string name;
  if (descriptor.vendor) appendCleaned(name, *descriptor.vendor);
  if (descriptor.product) {
    if (descriptor.vendor) appendCleaned(name, " ");
    appendCleaned(name, *descriptor.product);
  }
  if (!name.empty() && name.back() == u' ') name.pop_back();
  // A name is kept only when it is non-empty and does not start with a space. An empty name, or
  // one that begins with a space, is replaced by the size label.
  if (!name.empty() && name.front() != u' ') return name;
  std::array<char16_t, 32> size{};
  const std::size_t length = formatByteSize(static_cast<double>(sizeBytes), size);
  return u"USB / EXTERNAL DRIVE [" + std::u16string(size.data(), std::min(length, size.size())) + u"]";
}

std::u16string unnamedDriveName(int driveNumber) {
  const std::string digits = std::to_string(driveNumber);
  return u"PHYSICAL DRIVE " + std::u16string(digits.begin(), digits.end());
}

DriveSize driveSize(std::optional<std::uint64_t> length, std::optional<DriveGeometryAnswer> geometry) {
  DriveSize size;
  if (length) {
    size.bytes = *length;
  } else if (geometry) {
    // Cylinders × tracks × sectors × bytes per sector, with each product checked: 1000 × 255 × 63
    // × 512 gives 8,225,280,000 bytes. On any overflow, bytes stays 0.
    std::uint64_t bytes = geometry->cylinders;
    const bool overflows = __builtin_mul_overflow(bytes, std::uint64_t{geometry->tracksPerCylinder}, &bytes) ||
                           __builtin_mul_overflow(bytes, std::uint64_t{geometry->sectorsPerTrack}, &bytes) ||
                           __builtin_mul_overflow(bytes, std::uint64_t{geometry->bytesPerSector}, &bytes);
    if (!overflows) size.bytes = bytes;
  }
  if (geometry && geometry->bytesPerSector != 0) size.sectors = size.bytes / geometry->bytesPerSector;
  return size;
}

std::uint32_t driveSectorSize(std::optional<DriveGeometryAnswer> geometry) {
  return geometry && geometry->bytesPerSector != 0 ? geometry->bytesPerSector : defaultSectorBytes;
}

std::uint64_t partitionStartSector(std::uint64_t startingOffset, std::uint32_t bytesPerSector) {
  // An offset of 1,048,576 bytes is sector 2048 with 512-byte sectors and sector 256 with
  // 4096-byte ones. A zero size is taken as 512 rather than divided by.
  return startingOffset / (bytesPerSector != 0 ? bytesPerSector : defaultSectorBytes);
}

}  // namespace orvicel
