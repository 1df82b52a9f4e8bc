#include "app/thumbnails/jpeg_eighth_scale.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "app/thumbnails/jpeg_segments.h"

namespace orvicel {
namespace {

constexpr std::uint8_t defineHuffmanTables = 0xC4;
constexpr std::uint8_t defineQuantisationTables = 0xDB;
constexpr std::uint8_t defineRestartInterval = 0xDD;
constexpr std::uint8_t adobeSegment = 0xEE;
constexpr std::uint8_t scanMarker = 0xDA;
// The segments that matter come within a few dozen; a walk over damaged
// bytes stops here.
constexpr int mostHeaderSegments = 256;

std::uint8_t headerByteAt(std::span<const std::byte> bytes, std::size_t at) { return std::to_integer<std::uint8_t>(bytes[at]); }

int headerBigEndian16(std::span<const std::byte> bytes, std::size_t at) { return headerByteAt(bytes, at) << 8 | headerByteAt(bytes, at + 1); }

// Eight bytes read in memory order as the number they spell big-endian.
std::uint64_t bigEndianWord(std::uint64_t loaded) {
  if constexpr (std::endian::native == std::endian::big) return loaded;
  return __builtin_bswap64(loaded);
}

// Codes of up to this many bits are found by one look-up.
constexpr int lookupBits = 9;

class HuffmanTable {
 public:
  // From a table definition's sixteen counts and its symbols; false when
  // the counts overflow the code space.
  bool build(std::span<const std::uint8_t> counts, std::span<const std::uint8_t> symbols) {
    *this = HuffmanTable{};
    std::copy(symbols.begin(), symbols.end(), symbols_.begin());
    std::int32_t code = 0;
    int index = 0;
    for (int length = 1; length <= 16; ++length) {
      const int count = counts[static_cast<std::size_t>(length - 1)];
      firstIndex_[length] = index - code;
      if (code + count > (1 << length)) return false;
      for (int i = 0; i < count; ++i, ++code, ++index) {
        if (length <= lookupBits) {
          const int shift = lookupBits - length;
          const auto entry = static_cast<std::uint16_t>(length << 8 | symbols_[static_cast<std::size_t>(index)]);
          std::fill_n(lookup_.begin() + (code << shift), 1 << shift, entry);
        }
      }
      largestCode_[length] = count > 0 ? code - 1 : -1;
      code <<= 1;
    }
    defined_ = true;
    return true;
  }

  bool defined() const { return defined_; }

  // The length and symbol of the code the top bits of `bits` begin with
  // (length << 8 | symbol), or 0 when no code of this table begins so.
  std::uint32_t decode(std::uint64_t bits) const {
    const std::uint16_t quick = lookup_[static_cast<std::size_t>(bits >> (64 - lookupBits))];
    if (quick != 0) return quick;
    for (int length = lookupBits + 1; length <= 16; ++length) {
      const auto code = static_cast<std::int32_t>(bits >> (64 - length));
      if (code <= largestCode_[length]) {
        return static_cast<std::uint32_t>(length << 8 | symbols_[static_cast<std::size_t>(firstIndex_[length] + code)]);
      }
    }
    return 0;
  }

 private:
  bool defined_ = false;
  std::array<std::uint16_t, 1 << lookupBits> lookup_{};
  std::array<std::int32_t, 17> largestCode_{};
  std::array<std::int32_t, 17> firstIndex_{};
  std::array<std::uint8_t, 256> symbols_{};
};

// For stepping over AC coefficients: what one look-up of the next bits
// says about the codes they begin with, each with its value bits: as many
// whole codes as the look-up holds, up to the block's end code. Camera
// pictures spend five to seven bits on a coefficient, so a look-up mostly
// steps over two. An entry packs the bits the codes take (bits 0-4), how
// far they move the index in the block (bits 5-12; sixteen for a run of
// zeros) and whether the block ends among them. 0: the first code and its
// value bits are longer than the look-up.
class AcSkipTable {
 public:
  static constexpr int bits = 13;
  static constexpr std::uint32_t endsBlock = 1u << 13;

  void build(const HuffmanTable& table) {
    for (std::uint32_t prefix = 0; prefix < (1u << bits); ++prefix) {
      std::uint32_t entry = 0;
      int taken = 0;
      std::uint32_t advance = 0;
      for (;;) {
        const std::uint32_t code = table.decode(std::uint64_t{prefix} << (64 - bits) << taken);
        const int length = static_cast<int>(code >> 8);
        const int codeBits = length + static_cast<int>(code & 0x0F);
        // Only codes wholly within the look-up's bits.
        if (code == 0 || taken + codeBits > bits) break;
        const std::uint32_t single = singleEntry(length, code & 0xFF);
        taken += codeBits;
        advance += single >> 5 & 0xFF;
        entry = static_cast<std::uint32_t>(taken) | advance << 5 | (single & endsBlock);
        // Nothing past the block's end code or its last index.
        if ((single & endsBlock) != 0 || advance >= 64) break;
      }
      entries_[prefix] = static_cast<std::uint16_t>(entry);
    }
  }

  std::uint32_t lookUp(std::uint64_t top) const { return entries_[static_cast<std::size_t>(top >> (64 - bits))]; }

  // The entry of one code of `length` bits for `symbol`.
  static std::uint32_t singleEntry(int length, std::uint32_t symbol) {
    const std::uint32_t run = symbol >> 4;
    const std::uint32_t size = symbol & 0x0F;
    const std::uint32_t dropped = static_cast<std::uint32_t>(length) + size;
    if (size == 0 && run != 15) return dropped | endsBlock;
    return dropped | (size == 0 ? 16 : run + 1) << 5;
  }

 private:
  std::array<std::uint16_t, 1 << bits> entries_{};
};

// The entropy-coded bytes of a scan as bits, stuffed zero bytes removed.
// At a marker the bits run on as zeros; a block that takes any of them
// ran past its data.
class ScanBits {
 public:
  ScanBits(const std::uint8_t* at, const std::uint8_t* end) : at_(at), end_(end) {}

  // At least 32 bits on hand: a code and its value bits.
  void ensure() {
    if (count_ < 32) refill();
  }
  std::uint64_t top() const { return bits_; }
  std::uint32_t take(int count) {
    const auto value = static_cast<std::uint32_t>(bits_ >> 1 >> (63 - count));
    bits_ <<= count;
    count_ -= count;
    return value;
  }
  void drop(int count) {
    bits_ <<= count;
    count_ -= count;
  }
  // No bit taken came from behind the data.
  bool withinData() const { return count_ >= padding_ * 8; }

  // Steps over the AC coefficients of a block; false on a code the table
  // does not have or a run past the block's end. The hottest loop of the
  // decode: the bits stay in registers, a look-up mostly steps over two
  // codes, and the one branch that is hard to foresee is the block's end.
  bool skipAcCoefficients(const HuffmanTable& table, const AcSkipTable& skip) {
    std::uint32_t k = 1;  // the index of the next coefficient
    for (;;) {
      ensure();
      const std::uint32_t entry = skip.lookUp(bits_);
      const std::uint32_t advance = entry >> 5 & 0xFF;
      // A code longer than the look-up, or codes that may reach the last
      // index (where the next block's DC code may follow): one by one.
      if (entry == 0 || k + advance >= 64) [[unlikely]] return skipCodesOneByOne(table, k);
      drop(static_cast<int>(entry & 0x1F));
      if ((entry & AcSkipTable::endsBlock) != 0) return true;
      k += advance;
    }
  }

  // Past the restart marker that must follow the interval just decoded.
  bool restart() {
    // Only the fill bits of the interval's last byte may be left.
    if (!withinData() || count_ - padding_ * 8 >= 8) return false;
    while (at_ < end_ && *at_ == 0xFF) ++at_;
    if (at_ == end_ || *at_ < 0xD0 || *at_ > 0xD7) return false;
    ++at_;
    bits_ = 0;
    count_ = 0;
    padding_ = 0;
    atMarker_ = false;
    return true;
  }

 private:
  void refill() {
    // Eight bytes at once while none of them is 0xFF (a stuffed byte or a
    // marker), which is nearly always.
    if (!atMarker_ && end_ - at_ >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, at_, sizeof word);
      word = bigEndianWord(word);
      const std::uint64_t inverted = ~word;
      if (((inverted - 0x0101010101010101ULL) & ~inverted & 0x8080808080808080ULL) == 0) {
        const int whole = (64 - count_) >> 3;
        bits_ |= (word & (~std::uint64_t{0} << (64 - 8 * whole))) >> count_;
        count_ += 8 * whole;
        at_ += whole;
        return;
      }
    }
    while (count_ <= 56) {
      std::uint64_t next = 0;
      if (!atMarker_ && at_ < end_ && *at_ != 0xFF) {
        next = *at_++;
      } else if (!atMarker_ && end_ - at_ >= 2 && at_[1] == 0x00) {
        next = 0xFF;
        at_ += 2;
      } else {
        atMarker_ = true;
        ++padding_;
      }
      bits_ |= next << (56 - count_);
      count_ += 8;
    }
  }

  // The rest of the block from index k, a code at a time.
  bool skipCodesOneByOne(const HuffmanTable& table, std::uint32_t k) {
    for (;;) {
      ensure();
      const std::uint32_t code = table.decode(bits_);
      if (code == 0) return false;
      const std::uint32_t single = AcSkipTable::singleEntry(static_cast<int>(code >> 8), code & 0xFF);
      drop(static_cast<int>(single & 0x1F));
      if ((single & AcSkipTable::endsBlock) != 0) return true;
      k += single >> 5;
      if (k >= 64) return k == 64;
    }
  }

  const std::uint8_t* at_;
  const std::uint8_t* end_;
  std::uint64_t bits_ = 0;
  int count_ = 0;
  int padding_ = 0;
  bool atMarker_ = false;
};

// A value of `size` bits as the coding extends it to a signed difference.
std::int32_t extended(std::uint32_t bits, int size) {
  if (size == 0) return 0;
  const auto value = static_cast<std::int32_t>(bits);
  return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

struct Component {
  int id = 0;
  int horizontal = 1;
  int vertical = 1;
  int quantisation = 0;
  int dcTable = 0;
  int acTable = 0;
  bool inScan = false;
};

struct Header {
  int width = 0;
  int height = 0;
  std::vector<Component> components;
  std::array<std::uint16_t, 4> dcQuantisers{};
  std::array<bool, 4> quantiserDefined{};
  std::array<HuffmanTable, 4> dcTables;
  std::array<HuffmanTable, 4> acTables;
  int restartInterval = 0;
  bool adobe = false;
  std::vector<int> scanOrder;  // the scan's components, as indexes of `components`
};

bool readQuantisationTables(std::span<const std::byte> body, Header& header) {
  std::size_t at = 0;
  while (at < body.size()) {
    const int precision = headerByteAt(body, at) >> 4;
    const int slot = headerByteAt(body, at) & 0x0F;
    const std::size_t entries = precision == 0 ? 64 : 128;
    if (precision > 1 || slot > 3 || body.size() - at - 1 < entries) return false;
    // The first entry in zigzag order is the DC quantiser.
    header.dcQuantisers[static_cast<std::size_t>(slot)] =
        static_cast<std::uint16_t>(precision == 0 ? headerByteAt(body, at + 1) : headerBigEndian16(body, at + 1));
    header.quantiserDefined[static_cast<std::size_t>(slot)] = true;
    at += 1 + entries;
  }
  return true;
}

bool readHuffmanTables(std::span<const std::byte> body, Header& header) {
  std::size_t at = 0;
  while (at < body.size()) {
    if (body.size() - at < 17) return false;
    const int tableClass = headerByteAt(body, at) >> 4;
    const int slot = headerByteAt(body, at) & 0x0F;
    if (tableClass > 1 || slot > 3) return false;
    std::array<std::uint8_t, 16> counts{};
    std::size_t symbols = 0;
    for (std::size_t i = 0; i < 16; ++i) {
      counts[i] = headerByteAt(body, at + 1 + i);
      symbols += counts[i];
    }
    if (symbols > 256 || body.size() - at - 17 < symbols) return false;
    const auto* first = reinterpret_cast<const std::uint8_t*>(body.data() + at + 17);
    HuffmanTable& table = (tableClass == 0 ? header.dcTables : header.acTables)[static_cast<std::size_t>(slot)];
    if (!table.build(counts, std::span<const std::uint8_t>(first, symbols))) return false;
    at += 17 + symbols;
  }
  return true;
}

bool readFrame(const JpegSegment& frame, Header& header) {
  // Baseline or extended sequential, Huffman-coded.
  if (frame.marker != 0xC0 && frame.marker != 0xC1) return false;
  const std::span<const std::byte> body = frame.body;
  if (!header.components.empty() || body.size() < 6 || headerByteAt(body, 0) != 8) return false;
  header.height = headerBigEndian16(body, 1);
  header.width = headerBigEndian16(body, 3);
  const int count = headerByteAt(body, 5);
  if (count != 1 && count != 3) return false;
  if (body.size() < 6 + 3 * static_cast<std::size_t>(count)) return false;
  for (int i = 0; i < count; ++i) {
    const std::size_t at = 6 + 3 * static_cast<std::size_t>(i);
    Component component;
    component.id = headerByteAt(body, at);
    component.horizontal = headerByteAt(body, at + 1) >> 4;
    component.vertical = headerByteAt(body, at + 1) & 0x0F;
    component.quantisation = headerByteAt(body, at + 2);
    if (component.quantisation > 3) return false;
    for (const Component& earlier : header.components) {
      if (earlier.id == component.id) return false;
    }
    header.components.push_back(component);
  }
  return true;
}

bool readScan(std::span<const std::byte> body, Header& header) {
  if (body.empty()) return false;
  const int count = headerByteAt(body, 0);
  if (count != static_cast<int>(header.components.size()) || body.size() != 4 + 2 * static_cast<std::size_t>(count)) {
    return false;
  }
  for (int i = 0; i < count; ++i) {
    const std::size_t at = 1 + 2 * static_cast<std::size_t>(i);
    const int id = headerByteAt(body, at);
    const auto found = std::find_if(header.components.begin(), header.components.end(),
                                    [&](const Component& component) { return component.id == id; });
    if (found == header.components.end() || found->inScan) return false;
    found->inScan = true;
    found->dcTable = headerByteAt(body, at + 1) >> 4;
    found->acTable = headerByteAt(body, at + 1) & 0x0F;
    if (found->dcTable > 3 || found->acTable > 3 || !header.dcTables[static_cast<std::size_t>(found->dcTable)].defined() ||
        !header.acTables[static_cast<std::size_t>(found->acTable)].defined() ||
        !header.quantiserDefined[static_cast<std::size_t>(found->quantisation)]) {
      return false;
    }
    header.scanOrder.push_back(static_cast<int>(found - header.components.begin()));
  }
  // One sequential scan: every coefficient, no successive approximation.
  const std::size_t tail = 1 + 2 * static_cast<std::size_t>(count);
  return headerByteAt(body, tail) == 0 && headerByteAt(body, tail + 1) == 63 && headerByteAt(body, tail + 2) == 0;
}

// The layout of the components' sampling, or none for one not taken.
std::optional<EighthScaleLayout> layoutOf(const std::vector<Component>& components) {
  if (components.size() == 1) {
    if (components[0].horizontal != 1 || components[0].vertical != 1) return std::nullopt;
    return EighthScaleLayout::grey;
  }
  // Components named R, G, B hold RGB, not YCbCr.
  if (components[0].id == 'R' && components[1].id == 'G' && components[2].id == 'B') return std::nullopt;
  for (std::size_t i = 1; i < 3; ++i) {
    if (components[i].horizontal != 1 || components[i].vertical != 1) return std::nullopt;
  }
  const int horizontal = components[0].horizontal;
  const int vertical = components[0].vertical;
  if (horizontal == 1 && vertical == 1) return EighthScaleLayout::yuv444;
  if (horizontal == 2 && vertical == 1) return EighthScaleLayout::yuv422;
  if (horizontal == 1 && vertical == 2) return EighthScaleLayout::yuv440;
  if (horizontal == 2 && vertical == 2) return EighthScaleLayout::yuv420;
  return std::nullopt;
}

// The header up to the scan; `scanData` is left where the coded data
// begins. None for a picture not taken.
std::optional<Header> readHeader(std::span<const std::byte> jpeg, std::size_t& scanData) {
  if (jpeg.size() < 4 || headerByteAt(jpeg, 0) != 0xFF || headerByteAt(jpeg, 1) != 0xD8) return std::nullopt;
  Header header;
  std::size_t at = 2;
  for (int walked = 0; walked < mostHeaderSegments; ++walked) {
    const std::optional<JpegSegment> segment = nextJpegSegment(jpeg, at);
    if (!segment) break;
    const std::uint8_t marker = segment->marker;
    bool read = true;
    if (marker == defineQuantisationTables) {
      read = readQuantisationTables(segment->body, header);
    } else if (marker == defineHuffmanTables) {
      read = readHuffmanTables(segment->body, header);
    } else if (marker == defineRestartInterval) {
      read = segment->body.size() == 2;
      if (read) header.restartInterval = headerBigEndian16(segment->body, 0);
    } else if (marker == adobeSegment) {
      header.adobe = true;
    } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      read = readFrame(*segment, header);
    }
    if (!read) return std::nullopt;
  }
  // The walk ends at the scan's marker when the header is whole.
  if (jpeg.size() - at < 4 || headerByteAt(jpeg, at) != 0xFF || headerByteAt(jpeg, at + 1) != scanMarker) return std::nullopt;
  if (header.components.empty() || header.adobe || header.width == 0 || header.height == 0) return std::nullopt;
  const std::size_t length = static_cast<std::size_t>(headerBigEndian16(jpeg, at + 2));
  if (length < 2 || length > jpeg.size() - at - 2) return std::nullopt;
  if (!readScan(jpeg.subspan(at + 4, length - 2), header)) return std::nullopt;
  scanData = at + 2 + length;
  return header;
}

// Decodes one block: its DC level as the one sample it gives at an eighth
// of the size; its AC coefficients are stepped over. None on a code the
// tables do not have or a run past the block's end.
struct BlockTables {
  const HuffmanTable* dc;
  const HuffmanTable* ac;
  const AcSkipTable* skip;
  std::uint32_t quantiser;
};

std::optional<std::uint8_t> decodeBlock(ScanBits& bits, const BlockTables& tables, std::int32_t& predictor) {
  bits.ensure();
  const std::uint32_t dcCode = tables.dc->decode(bits.top());
  const int size = static_cast<int>(dcCode & 0xFF);
  if (dcCode == 0 || size > 16) return std::nullopt;
  bits.drop(static_cast<int>(dcCode >> 8));
  const std::int32_t difference = extended(bits.take(size), size);
  // Wrapping as 32-bit arithmetic does, so that hostile values stay defined.
  predictor = static_cast<std::int32_t>(static_cast<std::uint32_t>(difference) * tables.quantiser +
                                        static_cast<std::uint32_t>(predictor));
  if (!bits.skipAcCoefficients(*tables.ac, *tables.skip)) return std::nullopt;
  // The level rounded as the 1 x 1 inverse transform rounds it.
  const std::int32_t level = std::clamp(predictor, -32768, 32767);
  return static_cast<std::uint8_t>(std::clamp((level + 4) >> 3, 0, 255));
}

}  // namespace

std::optional<EighthScalePicture> decodeJpegAtEighthScale(std::span<const std::byte> jpeg) {
  std::size_t scanData = 0;
  std::optional<Header> header = readHeader(jpeg, scanData);
  if (!header) return std::nullopt;
  const std::optional<EighthScaleLayout> layout = layoutOf(header->components);
  if (!layout) return std::nullopt;
  if (static_cast<std::uint64_t>(header->width) * static_cast<std::uint64_t>(header->height) > eighthScaleMostPixels) {
    return std::nullopt;
  }

  const int mostHorizontal = header->components[0].horizontal;
  const int mostVertical = header->components[0].vertical;
  const int mcusAcross = (header->width + 8 * mostHorizontal - 1) / (8 * mostHorizontal);
  const int mcusDown = (header->height + 8 * mostVertical - 1) / (8 * mostVertical);

  EighthScalePicture picture;
  picture.layout = *layout;
  picture.width = (header->width + 7) / 8;
  picture.height = (header->height + 7) / 8;
  picture.planeCount = static_cast<int>(header->components.size());
  try {
    for (int i = 0; i < picture.planeCount; ++i) {
      const Component& component = header->components[static_cast<std::size_t>(i)];
      EighthScalePlane& plane = picture.planes[static_cast<std::size_t>(i)];
      // Rows of whole MCUs, padded as scalers like them.
      plane.stride = (mcusAcross * component.horizontal + 31) & ~31;
      plane.samples.resize(static_cast<std::size_t>(plane.stride) *
                           static_cast<std::size_t>(mcusDown * component.vertical));
    }
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }

  std::array<AcSkipTable, 4> skipTables;
  std::array<bool, 4> skipTableBuilt{};
  std::array<BlockTables, 3> tables{};
  for (const int index : header->scanOrder) {
    const Component& component = header->components[static_cast<std::size_t>(index)];
    const auto acSlot = static_cast<std::size_t>(component.acTable);
    // Components mostly share a table (the chroma ones always): built once.
    if (!std::exchange(skipTableBuilt[acSlot], true)) skipTables[acSlot].build(header->acTables[acSlot]);
    tables[static_cast<std::size_t>(index)] = {&header->dcTables[static_cast<std::size_t>(component.dcTable)],
                                               &header->acTables[acSlot], &skipTables[acSlot],
                                               header->dcQuantisers[static_cast<std::size_t>(component.quantisation)]};
  }

  // Each component's prediction starts at the level of mid-grey (128 x 8).
  constexpr std::int32_t startLevel = 1024;
  std::array<std::int32_t, 3> predictors{startLevel, startLevel, startLevel};
  const auto* data = reinterpret_cast<const std::uint8_t*>(jpeg.data());
  ScanBits bits(data + scanData, data + jpeg.size());
  const std::int64_t interval = header->restartInterval;
  std::int64_t mcu = 0;
  for (int mcuY = 0; mcuY < mcusDown; ++mcuY) {
    for (int mcuX = 0; mcuX < mcusAcross; ++mcuX, ++mcu) {
      if (interval > 0 && mcu > 0 && mcu % interval == 0) {
        if (!bits.restart()) return std::nullopt;
        predictors.fill(startLevel);
      }
      for (const int index : header->scanOrder) {
        const auto component = static_cast<std::size_t>(index);
        const int across = header->components[component].horizontal;
        const int down = header->components[component].vertical;
        EighthScalePlane& plane = picture.planes[component];
        for (int v = 0; v < down; ++v) {
          std::uint8_t* row = plane.samples.data() +
                              static_cast<std::size_t>(mcuY * down + v) * static_cast<std::size_t>(plane.stride) +
                              static_cast<std::size_t>(mcuX * across);
          for (int h = 0; h < across; ++h) {
            const std::optional<std::uint8_t> sample = decodeBlock(bits, tables[component], predictors[component]);
            if (!sample) return std::nullopt;
            row[h] = *sample;
          }
        }
      }
    }
  }
  if (!bits.withinData()) return std::nullopt;
  return picture;
}

}  // namespace orvicel
