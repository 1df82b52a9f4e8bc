/*
 * Walks a ZIP archive from its first byte to judge whether its clusters are in order. Each local
 * member is checked by inflating or hashing its data against the CRC-32 and size in its header or
 * data descriptor. The central directory must point only at members found, and the end record must
 * close the file. ZipCheck::run drives takeMember for each member, whose starts it records in
 * memberStarts_, and hands off to checkDirectory at the first directory record. Bytes that run out
 * give a verdict that holds up to the last sound member, and a mismatch gives one that breaks
 * there.
 */
#include <zlib.h>

#include <array>
#include <limits>
#include <set>

#include "core/crc32.h"
#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

constexpr std::uint32_t localHeaderSignature = 0x04034B50;
constexpr std::uint32_t centralHeaderSignature = 0x02014B50;
constexpr std::uint32_t endRecordSignature = 0x06054B50;
constexpr std::uint32_t descriptorSignature = 0x08074B50;
constexpr std::uint32_t zip64EndSignature = 0x06064B50;
constexpr std::uint32_t zip64LocatorSignature = 0x07064B50;
// Caps the members and directory entries walked, so both loops end on any input.
constexpr std::uint32_t mostMembers = 1u << 20;
constexpr std::uint16_t flagEncrypted = 0x0001;
constexpr std::uint16_t flagDescriptor = 0x0008;

// How one member's data ended.
struct MemberData {
  enum class Kind { fine, broken, needMore, unchecked } kind = Kind::fine;
  std::uint64_t end = 0;       // fine: the first byte after the compressed data
  std::uint64_t failedAt = 0;  // broken: where the data went wrong
  std::uint32_t crc = 0;
  std::uint64_t size = 0;      // uncompressed
};

// Inflates the raw Deflate data from `at`, counting its CRC and size.
MemberData inflateMember(const OrderBytes& bytes, std::uint64_t at) {
  MemberData result;
  z_stream stream{};
  // Negative window bits make zlib read raw Deflate with no header, as ZIP stores it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return {.kind = MemberData::Kind::unchecked};
  std::array<std::uint8_t, 1 << 15> out{};
  const std::span<const std::uint8_t> input = bytes.span(at, bytes.size() - at);
  std::uint64_t consumed = 0;
  std::uint32_t crc = 0;
  int status = Z_OK;
  while (status == Z_OK) {
    const std::uint64_t left = input.size() - consumed;
    stream.next_in = const_cast<Bytef*>(input.data() + consumed);
    // Input is fed in pieces no larger than uInt can count, and consumed tracks the total taken.
    stream.avail_in = static_cast<uInt>(std::min<std::uint64_t>(left, std::numeric_limits<uInt>::max()));
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    status = inflate(&stream, Z_NO_FLUSH);
    consumed = static_cast<std::uint64_t>(stream.next_in - input.data());
    const std::size_t produced = out.size() - stream.avail_out;
    crc = crc32(std::span<const std::uint8_t>(out.data(), produced), crc);
    result.size += produced;
    // The input ran out before the stream ended, so the data may go on in bytes not yet present.
    if (status == Z_BUF_ERROR && stream.avail_in == 0) {
      inflateEnd(&stream);
      return {.kind = MemberData::Kind::needMore};
    }
    // Making no output with no input left is treated the same way.
    if (status == Z_OK && stream.avail_in == 0 && produced == 0) {
      inflateEnd(&stream);
      return {.kind = MemberData::Kind::needMore};
    }
  }
  inflateEnd(&stream);
  // Any other status, such as a data error, breaks the member where inflation stopped.
  if (status != Z_STREAM_END) return {.kind = MemberData::Kind::broken, .failedAt = at + consumed};
  result.end = at + consumed;
  result.crc = crc;
  return result;
}

MemberData storedMember(const OrderBytes& bytes, std::uint64_t at, std::uint64_t size) {
  if (!bytes.has(at, size)) return {.kind = MemberData::Kind::needMore};
  return {.end = at + size, .crc = crc32(bytes.span(at, size)), .size = size};
}

class ZipCheck {
 public:
  ZipCheck(const OrderBytes& bytes, std::uint64_t fileSize) : bytes_(bytes), fileSize_(fileSize) {}

  OrderVerdict run() {
    std::uint64_t at = 0;
    for (std::uint32_t member = 0; member < mostMembers; ++member) {
      const auto signature = bytes_.le(at, 4);
      // When no signature can be read here, the order holds up to this member.
      if (!signature) return OrderVerdict::holds(at);
      if (*signature == localHeaderSignature) {
        const std::optional<OrderVerdict> stop = takeMember(at);
        if (stop) return *stop;
        continue;
      }
      if (*signature == centralHeaderSignature || *signature == zip64EndSignature) return checkDirectory(at);
      // Any other record where a member or the directory should begin breaks the order.
      return OrderVerdict::breaks(at, at + 4);
    }
    return OrderVerdict::holds(at);
  }

 private:
  // Checks the member whose local header is at `at` and moves past it; a
  // verdict when the walk ends there.
  std::optional<OrderVerdict> takeMember(std::uint64_t& at) {
    if (!bytes_.has(at, 30)) return OrderVerdict::holds(at);
    const auto flags = static_cast<std::uint16_t>(*bytes_.le(at + 6, 2));
    const auto method = *bytes_.le(at + 8, 2);
    const auto headerCrc = static_cast<std::uint32_t>(*bytes_.le(at + 14, 4));
    const std::uint64_t compressed = *bytes_.le(at + 18, 4);
    const std::uint64_t uncompressed = *bytes_.le(at + 22, 4);
    // The 30-byte local header is followed by the file name and extra field, whose lengths sit at
    // offsets 26 and 28.
    const std::uint64_t dataAt = at + 30 + *bytes_.le(at + 26, 2) + *bytes_.le(at + 28, 2);
    if (dataAt > fileSize_) return OrderVerdict::breaks(at, at + 30);
    const bool sizesLater = (flags & flagDescriptor) != 0;
    // All-ones sizes mean the real sizes are in a ZIP64 extra field, which is not read here.
    const bool zip64 = compressed == 0xFFFFFFFF || uncompressed == 0xFFFFFFFF;
    MemberData data;
    if ((flags & flagEncrypted) != 0 || zip64 || (method != 0 && method != 8)) {
      // Nothing here checks such data; its size must be known to pass it.
      if (sizesLater || zip64) return OrderVerdict::holds(at);
      if (!bytes_.has(dataAt, compressed)) return OrderVerdict::holds(at);
      data = {.kind = MemberData::Kind::unchecked, .end = dataAt + compressed};
    } else if (method == 0) {
      // With a descriptor and a zero size, a stored member's length is unknown, so it cannot be
      // checked.
      if (sizesLater && compressed == 0) return OrderVerdict::holds(at);
      data = storedMember(bytes_, dataAt, compressed);
    } else {
      data = inflateMember(bytes_, dataAt);
    }
    if (data.kind == MemberData::Kind::needMore) return OrderVerdict::holds(at);
    if (data.kind == MemberData::Kind::broken) return OrderVerdict::breaks(at, data.failedAt);
    std::uint64_t end = data.end;
    std::uint32_t expectedCrc = headerCrc;
    std::uint64_t expectedSize = uncompressed;
    if (sizesLater) {
      // The descriptor's signature is optional; its 12 bytes hold the CRC, the compressed size and
      // the uncompressed size.
      if (bytes_.le(end, 4) == std::uint64_t{descriptorSignature}) end += 4;
      if (!bytes_.has(end, 12)) return OrderVerdict::holds(at);
      expectedCrc = static_cast<std::uint32_t>(*bytes_.le(end, 4));
      expectedSize = *bytes_.le(end + 8, 4);
      end += 12;
    } else if (data.kind != MemberData::Kind::unchecked && data.end - dataAt != compressed) {
      return OrderVerdict::breaks(at, data.end);
    }
    if (data.kind != MemberData::Kind::unchecked && (data.crc != expectedCrc || data.size != expectedSize)) {
      return OrderVerdict::breaks(at, data.end);
    }
    // Recorded so that checkDirectory can match each central entry's offset.
    memberStarts_.insert(at);
    at = end;
    return std::nullopt;
  }

  // The central directory names every member where it was checked, and
  // the end record closes the file.
  OrderVerdict checkDirectory(std::uint64_t at) {
    const std::uint64_t directoryAt = at;
    for (std::uint32_t entry = 0; entry < mostMembers; ++entry) {
      const auto signature = bytes_.le(at, 4);
      if (!signature) return OrderVerdict::holds(directoryAt);
      if (*signature == centralHeaderSignature) {
        if (!bytes_.has(at, 46)) return OrderVerdict::holds(directoryAt);
        const std::uint64_t offset = *bytes_.le(at + 42, 4);
        // Offset 42 holds the member's local header offset; an all-ones value defers it to ZIP64
        // data and is not matched.
        if (offset != 0xFFFFFFFF && !memberStarts_.contains(offset)) return OrderVerdict::breaks(directoryAt, at);
        // A central entry is 46 bytes plus its name, extra field and comment, whose lengths are at
        // offsets 28, 30 and 32.
        at += 46 + *bytes_.le(at + 28, 2) + *bytes_.le(at + 30, 2) + *bytes_.le(at + 32, 2);
        continue;
      }
      if (*signature == zip64EndSignature) {
        const auto length = bytes_.le(at + 4, 8);
        if (!length) return OrderVerdict::holds(directoryAt);
        // The ZIP64 end record's size field leaves out its first 12 bytes.
        at += 12 + *length;
        continue;
      }
      if (*signature == zip64LocatorSignature) {
        at += 20;
        continue;
      }
      if (*signature == endRecordSignature) {
        const auto comment = bytes_.le(at + 20, 2);
        if (!comment) return OrderVerdict::holds(directoryAt);
        const std::uint64_t end = at + 22 + *comment;
        // When the archive ends short of or past the given size, the result is a break; if the
        // file is larger and every byte up to that end is present, the break is marked as ending
        // there.
        if (end != fileSize_) {
          // Where the file's size is not known, the archive ends here.
          const OrderVerdict verdict = OrderVerdict::breaks(directoryAt, at);
          return end < fileSize_ && bytes_.has(0, end) ? verdict.endingAt(end) : verdict;
        }
        // The file is whole only when every byte up to the end record's end is present.
        return bytes_.has(0, end) ? OrderVerdict::whole(fileSize_) : OrderVerdict::holds(directoryAt);
      }
      return OrderVerdict::breaks(directoryAt, at);
    }
    return OrderVerdict::holds(directoryAt);
  }

  const OrderBytes& bytes_;
  const std::uint64_t fileSize_;
  std::set<std::uint64_t> memberStarts_;
};

}  // namespace

OrderVerdict checkZipOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  return ZipCheck(bytes, fileSize).run();
}

}  // namespace orvicel
