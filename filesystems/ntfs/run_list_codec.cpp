/*
 * Reads and writes the little-endian integers of an NTFS run list, finds the fewest bytes a length
 * or a signed offset needs, encodes one run from those sizes, and walks a run list to the LCN of
 * its last run that has an offset. encodeDataRun is built on minUnsignedBytes, minSignedBytes and
 * writeLittleEndian, and walkDataRuns uses readLittleEndian to sign-extend each offset field.
 */
#include "filesystems/ntfs/run_list_codec.h"

#include <algorithm>

#include "filesystems/ntfs/data_runs.h"

namespace orvicel {

std::uint64_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t n, bool isSigned) {
  n = std::min({n, bytes.size(), std::size_t{8}});
  std::uint64_t value = 0;
  // Builds the value from the last byte down, so bytes {0x34, 0x12} with n = 2 give 0x1234.
  for (std::size_t i = n; i-- > 0;) value = (value << 8) | bytes[i];
  // Sign extension covers 1 to 7 bytes, since 8 bytes already fill the 64 bits; for example, n = 1
  // with byte 0xFE sets every bit above the low 8, which reads as -2.
  if (isSigned && n >= 1 && n <= 7 && (bytes[n - 1] & 0x80) != 0) value |= ~std::uint64_t{0} << (8 * n);
  return value;
}

void writeLittleEndian(std::span<std::uint8_t> destination, std::uint64_t value, std::size_t n) {
  n = std::min({n, destination.size(), std::size_t{8}});
  for (std::size_t i = 0; i < n; ++i, value >>= 8) destination[i] = static_cast<std::uint8_t>(value);
}

std::size_t minUnsignedBytes(std::uint64_t value) {
  std::size_t n = 1;
  while (n < 8 && (value >> (8 * n)) != 0) ++n;
  return n;
}

std::size_t minSignedBytes(std::int64_t value) {
  for (std::size_t n = 1; n < 8; ++n) {
    // For n = 2 the range is -32768 to 32767, so an offset of 200 needs 2 bytes because one signed
    // byte stops at 127.
    const std::int64_t low = -(std::int64_t{1} << (8 * n - 1));
    const std::int64_t high = (std::int64_t{1} << (8 * n - 1)) - 1;
    if (value >= low && value <= high) return n;
  }
  return 8;
}

std::size_t encodeDataRun(std::span<std::uint8_t> destination, std::uint64_t length, std::int64_t offset) {
  const std::size_t lengthBytes = minUnsignedBytes(length);
  const std::size_t offsetBytes = minSignedBytes(offset);
  const std::size_t total = 1 + lengthBytes + offsetBytes;
  if (destination.size() < total) return 0;
  // For example, length 0x10 (1 byte) and offset -2 (1 byte) give header 0x11 and a total of 3
  // bytes.
  destination[0] = static_cast<std::uint8_t>(offsetBytes << 4 | lengthBytes);
  writeLittleEndian(destination.subspan(1), length, lengthBytes);
  writeLittleEndian(destination.subspan(1 + lengthBytes), static_cast<std::uint64_t>(offset), offsetBytes);
  return total;
}

std::uint64_t walkDataRuns(std::span<const std::uint8_t> runList, std::uint64_t startLcn) {
  std::uint64_t lcn = startLcn;
  bool first = true;
  std::size_t at = 0;
  while (at < runList.size()) {
    const RunHeader header = runHeader(runList[at]);
    // A run whose bytes would pass the span's end stops the walk rather than being read.
    if (!header.valid() || at + header.bytes() > runList.size()) break;
    if (header.offsetBytes != 0) {
      // The first run with an offset is placed at startLcn without reading its field, so the
      // caller can supply a piece's absolute first LCN.
      if (!first) lcn += readLittleEndian(runList.subspan(at + 1 + header.lengthBytes), header.offsetBytes, true);
      first = false;
    }
    at += header.bytes();
  }
  return lcn;
}

}  // namespace orvicel
