/*
 * Checks an MP4 file's byte order in two passes. checkMp4Order walks the top-level boxes, keeping
 * moov and each mdat's payload range. MovieTables then reads each trak's sample tables (stsd,
 * stsz, stco/co64, stsc), and placeSamples turns them into sample positions. sampleHolds checks
 * each sample's start against its codec. The verdict is whole only when the top-level boxes reach
 * the file end exactly, the tables read, and at least one checked sample exists. Each such sample
 * must lie inside an mdat, be at hand and hold.
 */
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

// Caps on box count, sample count and nesting depth keep hostile sizes and counts from driving
// loops or allocations without bound.
constexpr std::uint32_t mostBoxes = 1u << 16;
constexpr std::uint64_t mostSamples = std::uint64_t{1} << 22;
constexpr int deepestBox = 8;

struct Range {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

struct Box {
  std::uint64_t at = 0;
  std::uint64_t payload = 0;  // where its contents begin
  std::uint64_t end = 0;
  std::string_view type;
};

// Reads the box header at `at`, which must end by `limit`. Size 1 means a 64-bit size follows the
// type, for a 16-byte header. Size 0 means the box runs to `limit`.
std::optional<Box> boxAt(const OrderBytes& bytes, std::uint64_t at, std::uint64_t limit) {
  const auto size32 = bytes.be(at, 4);
  if (!size32 || !bytes.isFourCc(at + 4)) return std::nullopt;
  std::uint64_t size = *size32;
  std::uint64_t header = 8;
  if (size == 1) {
    const auto large = bytes.be(at + 8, 8);
    if (!large) return std::nullopt;
    size = *large;
    header = 16;
  } else if (size == 0) {
    size = limit - at;
  }
  // The size must cover the box's own header and fit before limit, so size 4 or a size reaching
  // past the parent is refused.
  if (size < header || size > limit - at) return std::nullopt;
  const auto type = bytes.span(at + 4, 4);
  return Box{at, at + header, at + size, std::string_view(reinterpret_cast<const char*>(type.data()), 4)};
}

// What a track's samples hold, as far as a check can tell.
enum class SampleKind { unchecked, avc, hevc, mpeg4Visual, jpeg };

// One trak's sample tables. sizes stays empty when stsz gives a nonzero commonSize, and runs hold
// stsc entries whose firstChunk counts from 1.
struct Track {
  SampleKind kind = SampleKind::unchecked;
  unsigned nalLengthBytes = 4;
  std::vector<std::uint64_t> sizes;
  std::uint64_t commonSize = 0;
  std::uint64_t sampleCount = 0;
  std::vector<std::uint64_t> chunkOffsets;
  struct ChunkRun {
    std::uint64_t firstChunk = 0;
    std::uint64_t samplesPerChunk = 0;
  };
  std::vector<ChunkRun> runs;
};

struct Sample {
  std::uint64_t at = 0;
  std::uint64_t size = 0;
  SampleKind kind = SampleKind::unchecked;
  unsigned nalLengthBytes = 4;
};

class MovieTables {
 public:
  explicit MovieTables(const OrderBytes& bytes) : bytes_(bytes) {}

  bool read(const Box& moov) { return walk(moov, 0); }
  std::vector<Track>& tracks() { return tracks_; }

 private:
  // Descends only into trak, mdia, minf and stbl. Depth beyond deepestBox fails the whole read.
  bool walk(const Box& parent, int depth) {
    if (depth > deepestBox) return false;
    std::uint64_t at = parent.payload;
    for (std::uint32_t i = 0; i < mostBoxes && at < parent.end; ++i) {
      const auto box = boxAt(bytes_, at, parent.end);
      if (!box) return false;
      // A new Track is added before its children are walked, so the tables inside attach to it.
      if (box->type == "trak") tracks_.emplace_back();
      const bool container = box->type == "trak" || box->type == "mdia" || box->type == "minf" || box->type == "stbl";
      if (container && !walk(*box, depth + 1)) return false;
      // Every box after the first trak, at any level, is offered to the latest track. Boxes before
      // any trak are not read as tables.
      if (!tracks_.empty() && !takeTable(*box, tracks_.back())) return false;
      at = box->end;
    }
    // Children must tile their parent exactly, with none spilling past it or leaving a gap at its
    // end.
    return at == parent.end;
  }

  // These are full boxes: 4 bytes of version and flags come first, so fields start at p+4.
  bool takeTable(const Box& box, Track& track) {
    const std::uint64_t p = box.payload;
    if (box.type == "stsd") return takeSampleDescription(box, track);
    if (box.type == "stsz") {
      const auto common = bytes_.be(p + 4, 4);
      const auto count = bytes_.be(p + 8, 4);
      // The cap on count also keeps count·4 below overflow in the bound check below.
      if (!common || !count || *count > mostSamples) return false;
      track.commonSize = *common;
      track.sampleCount = *count;
      if (*common == 0) {
        // Ten sizes, for example, need 40 bytes after p+12 inside the box.
        if (p + 12 + *count * 4 > box.end) return false;
        track.sizes.reserve(static_cast<std::size_t>(*count));
        for (std::uint64_t i = 0; i < *count; ++i) track.sizes.push_back(*bytes_.be(p + 12 + i * 4, 4));
      }
      return true;
    }
    if (box.type == "stco" || box.type == "co64") {
      const unsigned width = box.type == "stco" ? 4 : 8;
      const auto count = bytes_.be(p + 4, 4);
      if (!count || *count > mostSamples || p + 8 + *count * width > box.end) return false;
      // Offsets are appended, so two offset tables in one track would concatenate.
      for (std::uint64_t i = 0; i < *count; ++i) track.chunkOffsets.push_back(*bytes_.be(p + 8 + i * width, width));
      return true;
    }
    if (box.type == "stsc") {
      const auto count = bytes_.be(p + 4, 4);
      // stsc entries are 12 bytes: first chunk, samples per chunk and a description index that is
      // not read.
      if (!count || *count > mostSamples || p + 8 + *count * 12 > box.end) return false;
      for (std::uint64_t i = 0; i < *count; ++i) {
        track.runs.push_back({*bytes_.be(p + 8 + i * 12, 4), *bytes_.be(p + 12 + i * 12, 4)});
      }
      return true;
    }
    return true;
  }

  // stsd puts 4 bytes of version and flags and a 4-byte entry count before its entries. Only the
  // first entry is read.
  bool takeSampleDescription(const Box& box, Track& track) {
    const auto entry = boxAt(bytes_, box.payload + 8, box.end);
    if (!entry) return true;  // an empty description checks nothing
    const std::string_view codec = entry->type;
    if (codec == "avc1" || codec == "avc3") track.kind = SampleKind::avc;
    if (codec == "hvc1" || codec == "hev1") track.kind = SampleKind::hevc;
    if (codec == "mp4v") track.kind = SampleKind::mpeg4Visual;
    if (codec == "jpeg" || codec == "mjpa") track.kind = SampleKind::jpeg;
    // Only AVC and HEVC samples need the NAL length size, which is found in their configuration
    // box.
    if (track.kind != SampleKind::avc && track.kind != SampleKind::hevc) return true;
    // A visual sample entry's own fields take 78 bytes before its boxes.
    std::uint64_t at = entry->payload + 78;
    for (std::uint32_t i = 0; i < mostBoxes && at < entry->end; ++i) {
      const auto child = boxAt(bytes_, at, entry->end);
      // An unreadable child ends the search, leaving the default of 4.
      if (!child) break;
      if (child->type == "avcC") {
        // The low two bits of avcC byte 4 and hvcC byte 21 hold the length size minus one, so a
        // byte of 0xFF gives 4.
        if (const auto b = bytes_.u8(child->payload + 4)) track.nalLengthBytes = (*b & 3u) + 1;
      } else if (child->type == "hvcC") {
        if (const auto b = bytes_.u8(child->payload + 21)) track.nalLengthBytes = (*b & 3u) + 1;
      }
      at = child->end;
    }
    return true;
  }

  const OrderBytes& bytes_;
  std::vector<Track> tracks_;
};

// The samples of a track where its tables place them.
bool placeSamples(const Track& track, std::vector<Sample>& out) {
  std::uint64_t sample = 0;
  for (std::size_t chunk = 0; chunk < track.chunkOffsets.size(); ++chunk) {
    std::uint64_t perChunk = 0;
    for (const Track::ChunkRun& run : track.runs) {
      if (run.firstChunk <= chunk + 1) perChunk = run.samplesPerChunk;
    }
    std::uint64_t at = track.chunkOffsets[chunk];
    for (std::uint64_t i = 0; i < perChunk && sample < track.sampleCount; ++i, ++sample) {
      const std::uint64_t size = track.commonSize != 0 ? track.commonSize : track.sizes[static_cast<std::size_t>(sample)];
      // Samples of unchecked tracks are not collected, but they still advance the sample counter
      // and the position.
      if (track.kind != SampleKind::unchecked) out.push_back({at, size, track.kind, track.nalLengthBytes});
      at += size;
      if (out.size() > mostSamples) return false;
    }
  }
  return true;
}

// Checks only the start or framing a codec allows: a JPEG sample starts with SOI, and an MPEG-4
// visual sample with the 00 00 01 start code prefix.
bool sampleHolds(const OrderBytes& bytes, const Sample& sample) {
  const std::uint64_t end = sample.at + sample.size;
  switch (sample.kind) {
    case SampleKind::jpeg: return bytes.be(sample.at, 2) == std::uint64_t{0xFFD8};
    case SampleKind::mpeg4Visual: return bytes.be(sample.at, 3) == std::uint64_t{1};
    case SampleKind::avc:
    // Length-prefixed NAL units must tile the sample exactly. With 4-byte lengths, a 20-byte
    // sample holding one 16-byte unit ends with at = end.
    case SampleKind::hevc: {
      std::uint64_t at = sample.at;
      for (std::uint64_t units = 0; at < end && units < mostSamples; ++units) {
        const auto length = bytes.be(at, sample.nalLengthBytes);
        if (!length || *length == 0 || *length > end - at - sample.nalLengthBytes) return false;
        const std::uint8_t header = *bytes.u8(at + sample.nalLengthBytes);
        // The NAL header's forbidden bit must be zero. AVC types must lie in 1 to 23 and HEVC
        // types in 0 to 47.
        if ((header & 0x80) != 0) return false;
        if (sample.kind == SampleKind::avc && ((header & 0x1F) == 0 || (header & 0x1F) > 23)) return false;
        if (sample.kind == SampleKind::hevc && ((header >> 1) & 0x3F) > 47) return false;
        at += sample.nalLengthBytes + *length;
      }
      return at == end;
    }
    case SampleKind::unchecked: return true;
  }
  return true;
}

}  // namespace

OrderVerdict checkMp4Order(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const OrderBytes bytes(data);
  std::uint64_t at = 0;
  std::uint64_t verified = 0;
  std::optional<Box> moov;
  std::vector<Range> media;
  for (std::uint32_t i = 0; i < mostBoxes && at < fileSize; ++i) {
    // The walk stops judging when neither a 16-byte header nor the rest of the file is at hand.
    if (!bytes.has(at, 16) && !bytes.has(at, fileSize - at)) return OrderVerdict::holds(verified);
    const auto box = boxAt(bytes, at, fileSize);
    if (!box) return OrderVerdict::breaks(verified, at);
    if (box->type == "moov") {
      // moov is only used once all of its bytes are at hand, since its tables are read without
      // further checks on availability.
      if (!bytes.has(box->at, box->end - box->at)) return OrderVerdict::holds(verified);
      moov = box;
    }
    if (box->type == "mdat") {
      media.push_back({box->payload, box->end});
    } else if (media.empty()) {
      // Once an mdat has been seen, later top-level boxes no longer move verified. Media order is
      // left to the sample check.
      verified = box->at;  // a box's contents are not all read: its header is what holds
    }
    at = box->end;
  }
  // The boxes must reach the file end exactly and include a moov before samples can be checked.
  if (at != fileSize || !moov) return OrderVerdict::holds(verified);
  MovieTables tables(bytes);
  // Tables that do not read point the break at moov itself.
  if (!tables.read(*moov)) return OrderVerdict::breaks(verified, moov->at);
  std::vector<Sample> samples;
  for (const Track& track : tables.tracks()) {
    // Too many samples leaves the file only partly judged, not broken.
    if (!placeSamples(track, samples)) return OrderVerdict::holds(verified);
  }
  // Sorting by position lets confirmed grow through the media in file order.
  std::sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) { return a.at < b.at; });
  std::uint64_t confirmed = media.empty() ? verified : media.front().begin;
  for (const Sample& sample : samples) {
    const bool inside = std::any_of(media.begin(), media.end(), [&](const Range& r) {
      // A sample must start within one mdat payload and end by that payload's end.
      return sample.at >= r.begin && sample.size <= r.end - sample.at && sample.at <= r.end;
    });
    // A sample placed outside every mdat means the tables and the media disagree, so moov is
    // blamed.
    if (!inside) return OrderVerdict::breaks(verified, moov->at);
    if (!bytes.has(sample.at, sample.size)) return OrderVerdict::holds(confirmed);
    // A sample that fails its codec check breaks the order at its end, since some of its bytes are
    // not what the tables say.
    if (!sampleHolds(bytes, sample)) return OrderVerdict::breaks(confirmed, sample.at + sample.size);
    confirmed = std::max(confirmed, sample.at + sample.size);
  }
  // Boxes alone do not tell the media data's order: a movie whose samples
  // say nothing is not confirmed.
  if (samples.empty()) return OrderVerdict::holds(verified);
  return OrderVerdict::whole(fileSize);
}

}  // namespace orvicel
