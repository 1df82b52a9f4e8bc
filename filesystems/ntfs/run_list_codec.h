// The numbers of an NTFS run list: little-endian integers of 1 to 8 bytes,
// signed or not, and the encoding of one run (header byte, length, offset).
// Used when a run list is rebuilt from the pieces that extension records
// hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace orvicel {

// The first `n` bytes (0 to 8) as a little-endian number; signed: sign-
// extended from the top bit of the last byte. Bytes past the span count as
// missing: the number then has fewer bytes.
std::uint64_t readLittleEndian(std::span<const std::uint8_t> bytes, std::size_t n, bool isSigned);

// The low `n` bytes (at most 8, at most the span's size) of the value.
void writeLittleEndian(std::span<std::uint8_t> destination, std::uint64_t value, std::size_t n);

// The fewest bytes (1-8) that hold the value; 1 for 0.
std::size_t minUnsignedBytes(std::uint64_t value);
// The fewest bytes (1-8) whose sign-extended value is the value; 1 for 0.
std::size_t minSignedBytes(std::int64_t value);

// The longest encoded run: a header byte, 8 length bytes and 8 offset bytes.
inline constexpr std::size_t maxEncodedRunBytes = 17;

// Writes one run: header (offset bytes << 4 | length bytes), the length,
// then the signed offset from the previous run's LCN. Returns the bytes
// written, or 0 when the destination is too small.
std::size_t encodeDataRun(std::span<std::uint8_t> destination, std::uint64_t length, std::int64_t offset);

// The LCN of the last run with an offset field, when the first such run is
// taken to lie at `startLcn` (its own offset field is not read) and every
// later one adds its signed offset. Stops at a 0 header, a length of 0 or
// more than 8 bytes, an offset of more than 8 bytes, or the span's end;
// sparse runs are passed over.
std::uint64_t walkDataRuns(std::span<const std::uint8_t> runList, std::uint64_t startLcn);

}  // namespace orvicel
