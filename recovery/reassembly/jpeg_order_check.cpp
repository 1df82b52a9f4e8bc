/*
 * Judges whether bytes assembled in a given order form a coherent JPEG, and how far they are
 * confirmed. JpegCheck::run walks marker segments from SOI and feeds each one to JpegHeaders.
 * After each SOS, it passes the entropy-coded data to decodeScan (Huffman-sequential frames with a
 * known height) or walkScan (all others). Each returns a ScanEnd: the next marker, a break, or a
 * need for more bytes. verified_ advances only past whole segments and confirmed stretches of scan
 * data. mayContinueJpeg separately screens one cluster for whether it could continue entropy-coded
 * data.
 */
#include <algorithm>
#include <optional>
#include <vector>

#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/jpeg_headers.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

// Caps the walk so malformed input cannot loop forever. Reaching the cap yields holds with what
// was verified.
constexpr std::uint32_t mostSegments = 1u << 16;

// How a scan's entropy-coded data ended.
struct ScanEnd {
  enum class Kind { marker, broken, needMore } kind = Kind::marker;
  std::uint64_t at = 0;        // marker: where it starts; broken: where the failure showed
  std::uint64_t verified = 0;  // bytes before it are confirmed
};

class JpegCheck {
 public:
  // bytes_ is held by reference, so the OrderBytes must outlive the check.
  JpegCheck(const OrderBytes& bytes, std::uint64_t fileSize) : bytes_(bytes), fileSize_(fileSize) {}

  OrderVerdict run() {
    // With fewer than two bytes at hand, there is nothing to judge yet.
    if (!bytes_.has(0, 2)) return OrderVerdict::holds(0);
    if (*bytes_.be(0, 2) != 0xFFD8) return OrderVerdict::breaks(0, 0);
    std::uint64_t at = 2;
    for (std::uint32_t segment = 0; segment < mostSegments; ++segment) {
      // Running out of bytes at a segment boundary is not a break. Only the verified prefix holds.
      if (!bytes_.has(at, 2)) return OrderVerdict::holds(verified_);
      const std::uint64_t markerStart = at;
      const auto marker = jpegMarkerAt(bytes_, at);
      if (!marker) return OrderVerdict::breaks(verified_, markerStart);
      if (*marker == 0xD9) {
        at += 2;
        // Bytes after EOI are not the picture's: nothing confirms them.
        return at == fileSize_ ? OrderVerdict::whole(fileSize_) : OrderVerdict::endsBefore(at);
      }
      // A second SOI, a stuffed 0x00 or a restart marker outside scan data cannot start a segment
      // here.
      if (*marker == 0xD8 || *marker == 0x00 || (*marker >= 0xD0 && *marker <= 0xD7)) {
        return OrderVerdict::breaks(verified_, markerStart);
      }
      // The length field counts its own two bytes. Length 17 puts content at at+4 for 15 bytes and
      // the end at at+19.
      const auto length = bytes_.be(at + 2, 2);
      if (!length) return OrderVerdict::holds(verified_);
      const std::uint64_t end = at + 2 + *length;
      // A length that reaches past the file size breaks even before its bytes are at hand. One
      // within the file but not yet at hand only holds.
      if (*length < 2 || end > fileSize_) return OrderVerdict::breaks(verified_, markerStart);
      if (!bytes_.has(at, 2 + *length)) return OrderVerdict::holds(verified_);
      if (!headers_.take(bytes_, *marker, at + 4, *length - 2)) return OrderVerdict::breaks(verified_, markerStart);
      at = end;
      verified_ = at;
      if (*marker == 0xDA) {
        const ScanEnd scan = headers_.frame.huffmanSequential ? decodeScan(at) : walkScan(at);
        if (scan.kind == ScanEnd::Kind::broken) return OrderVerdict::breaks(scan.verified, scan.at);
        if (scan.kind == ScanEnd::Kind::needMore) return OrderVerdict::holds(scan.verified);
        // Resumes at the marker that ended the scan, so the loop reads it as the next segment.
        at = scan.at;
        verified_ = at;
      }
    }
    return OrderVerdict::holds(verified_);
  }

 private:
  // Entropy-coded data of a scan that is not decoded here (progressive,
  // arithmetic): stuffed bytes, restart markers in sequence, up to the
  // next marker.
  ScanEnd walkScan(std::uint64_t at) {
    // Counts restarts so each marker must be the next of RST0 to RST7 in turn. After 9 restarts,
    // RST1 (0xD1) is expected.
    std::uint32_t restarts = 0;
    // Plain scan bytes confirm nothing: verified moves only past a restart marker in sequence.
    std::uint64_t verified = at;
    while (true) {
      const auto b = bytes_.u8(at);
      if (!b) return {ScanEnd::Kind::needMore, at, verified};
      if (*b != 0xFF) {
        ++at;
        continue;
      }
      const std::uint64_t markerStart = at;
      const auto marker = jpegMarkerAt(bytes_, at);
      // When no marker can be read at an 0xFF, the walk asks for more bytes instead of judging.
      if (!marker) return {ScanEnd::Kind::needMore, at, verified};
      if (*marker == 0x00) {
        at += 2;
      } else if (*marker >= 0xD0 && *marker <= 0xD7) {
        if (*marker != 0xD0 + (restarts % 8)) return {ScanEnd::Kind::broken, markerStart, verified};
        ++restarts;
        at += 2;
        verified = at;
      } else {
        // Any other marker ends the scan and is handed back for run to read.
        return {ScanEnd::Kind::marker, markerStart, verified};
      }
    }
  }

  ScanEnd decodeScan(std::uint64_t at) {
    // Decoding cannot start without every table the scan names, so the scan breaks at its first
    // byte.
    if (!headers_.scanTablesDefined()) return {ScanEnd::Kind::broken, at, at};
    const JpegMcuLayout layout = headers_.mcuLayout();
    const std::vector<JpegScanComponent>& scan = headers_.scan;
    const std::uint32_t restartInterval = headers_.restartInterval;
    // Foreign entropy-coded data may decode for a while before it fails:
    // only a restart marker in its place confirms what lies before it.
    std::uint64_t restartVerified = at;
    JpegBitReader reader(bytes_, at);
    std::uint32_t restarts = 0;
    for (std::uint64_t mcu = 0; mcu < layout.count; ++mcu) {
      // A restart marker comes before every restartInterval-th MCU except the first. With interval
      // 4, that is before MCUs 4, 8, 12 and so on.
      if (restartInterval != 0 && mcu != 0 && mcu % restartInterval == 0) {
        // Coded data before a restart marker ends on a byte boundary, so leftover bits are dropped
        // before looking for it.
        reader.align();
        std::uint64_t markerPosition = reader.at();
        const auto marker = jpegMarkerAt(bytes_, markerPosition);
        if (!marker) {
          // A missing marker only asks for more when the two bytes are not at hand. Otherwise the
          // scan breaks there.
          if (!bytes_.has(markerPosition, 2)) return {ScanEnd::Kind::needMore, reader.at(), restartVerified};
          return {ScanEnd::Kind::broken, reader.at(), restartVerified};
        }
        if (*marker != 0xD0 + (restarts % 8)) return {ScanEnd::Kind::broken, reader.at(), restartVerified};
        ++restarts;
        reader.restartAt(markerPosition + 2);
        restartVerified = markerPosition + 2;
      }
      for (std::size_t s = 0; s < scan.size(); ++s) {
        for (std::uint32_t b = 0; b < layout.blocksPerComponent[s]; ++b) {
          const Decoded d = decodeJpegBlock(reader, headers_.dcTables[scan[s].dcTable], headers_.acTables[scan[s].acTable], nullptr);
          if (d == Decoded::needMore) return {ScanEnd::Kind::needMore, reader.at(), restartVerified};
          if (d != Decoded::ok) return {ScanEnd::Kind::broken, reader.at(), restartVerified};
        }
      }
    }
    // After the last MCU, the data must again end on a byte boundary followed by a marker. All
    // MCUs decoded, so everything up to here counts as confirmed.
    reader.align();
    std::uint64_t end = reader.at();
    const std::uint64_t confirmed = end;
    const auto marker = jpegMarkerAt(bytes_, end);
    if (!marker) {
      if (!bytes_.has(end, 2)) return {ScanEnd::Kind::needMore, end, confirmed};
      return {ScanEnd::Kind::broken, end, confirmed};
    }
    return {ScanEnd::Kind::marker, end, confirmed};
  }

  const OrderBytes& bytes_;
  const std::uint64_t fileSize_;
  // Starts past the two SOI bytes, which run checks first.
  std::uint64_t verified_ = 2;
  JpegHeaders headers_;
};

}  // namespace

bool mayContinueJpeg(std::span<const std::uint8_t> cluster) {
  // A cluster of one byte value over and over (erased or zeroed space)
  // is no picture's entropy-coded data, though it may decode as such.
  if (!cluster.empty() && std::all_of(cluster.begin(), cluster.end(), [&](std::uint8_t b) { return b == cluster.front(); })) {
    return false;
  }
  // Only 0xFF pairs matter. A final 0xFF with no following byte is not judged.
  for (std::size_t at = 0; at + 1 < cluster.size(); ++at) {
    if (cluster[at] != 0xFF) continue;
    const std::uint8_t next = cluster[at + 1];
    if (next == 0xD9) return true;  // the end of the picture: the rest is slack
    // Only stuffing (FF00), fill (FFFF) and restart markers may appear inside scan data. Any other
    // marker, such as FFC4, refuses the cluster.
    if (next != 0x00 && next != 0xFF && (next < 0xD0 || next > 0xD7)) return false;
  }
  return true;
}

OrderVerdict checkJpegOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  return JpegCheck(bytes, fileSize).run();
}

}  // namespace orvicel
