#include "carving/formats/documents/trimming_finishers.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>

#include "carving/text/found_name.h"
#include "core/windows1250.h"
#include "filesystems/store/scan_entry.h"

namespace orvicel {

namespace {

constexpr std::uint64_t smallestEntry = 2'048;
constexpr std::uint32_t headBytes = 4'096;
// Each backward read stays well inside window A whatever the unit size, and
// the whole search is bounded in bytes: finishers run before an item is
// listed, on the scan's thread, and a long search would hold up the scan.
constexpr std::uint32_t backwardBlockBytes = 256 * 1024;
constexpr std::uint64_t searchBudget = 128 * 1024 * 1024;
constexpr std::uint32_t pieceBytes = 512;

struct EntryExtent {
  std::uint64_t start = 0;
  std::uint64_t size = 0;  // within the volume
};

std::optional<EntryExtent> entryExtent(const RawFinishing& finishing) {
  const CarveReader& reader = finishing.reader;
  const std::uint64_t sector = finishing.entry.sector.get();
  if (sector >= reader.volumeBytes() / reader.unitBytes()) return std::nullopt;
  const std::uint64_t start = sector * reader.unitBytes();
  const std::uint64_t size = std::min(finishing.entry.size.get(), reader.volumeBytes() - start);
  if (size < smallestEntry) return std::nullopt;
  return EntryExtent{start, size};
}

std::span<const std::uint8_t> entryHead(RawFinishing& finishing, const EntryExtent& extent) {
  const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(extent.size, headBytes));
  return finishing.reader.next(extent.start, want, want).from(extent.start).first(want);
}

// Where a block's last end mark ends, counted from the block's start.
using LastMarkEnd = std::optional<std::uint64_t> (*)(std::span<const std::uint8_t> block, std::uint64_t blockAt);

// Searches the entry backwards in blocks (overlapping by a piece, so that a
// mark across two blocks is seen) and cuts it after its last mark.
void trimAfterLastMark(RawFinishing& finishing, const EntryExtent& extent, LastMarkEnd lastMarkEnd) {
  std::uint64_t blockEnd = extent.size;
  std::uint64_t searched = 0;
  while (blockEnd > 0 && searched < searchBudget) {
    const std::uint64_t blockAt = blockEnd > backwardBlockBytes ? blockEnd - backwardBlockBytes : 0;
    const auto length = static_cast<std::uint32_t>(blockEnd - blockAt);
    const std::uint64_t offset = extent.start + blockAt;
    const auto block = finishing.reader.next(offset, length, length).from(offset).first(length);
    if (block.size() < length) return;
    if (const auto end = lastMarkEnd(block, blockAt)) {
      finishing.entry.size.set(blockAt + *end);
      return;
    }
    if (blockAt == 0) return;
    searched += length;
    blockEnd = blockAt + pieceBytes;
  }
}

std::optional<std::uint64_t> lastTextEnd(std::span<const std::uint8_t> block, std::string_view mark) {
  const auto match = std::find_end(block.begin(), block.end(), mark.begin(), mark.end(),
                                   [](std::uint8_t byte, char wanted) { return byte == static_cast<std::uint8_t>(wanted); });
  if (match == block.end()) return std::nullopt;
  return static_cast<std::uint64_t>(match - block.begin()) + mark.size();
}

// An Insert GT archive is written in 512-byte pieces; the last one closes
// with a non-zero word behind a zero word.
std::optional<std::uint64_t> insertGtEnd(std::span<const std::uint8_t> block, std::uint64_t blockAt) {
  const std::uint64_t firstPiece = (blockAt + pieceBytes - 1) / pieceBytes * pieceBytes - blockAt;
  if (firstPiece > block.size()) return std::nullopt;
  for (std::uint64_t piece = (block.size() - firstPiece) / pieceBytes; piece-- > 0;) {
    const std::size_t at = static_cast<std::size_t>(firstPiece + piece * pieceBytes);
    const auto bytes = block.subspan(at, pieceBytes);
    if (bytes[508] == 0 && bytes[509] == 0 && (bytes[510] != 0 || bytes[511] != 0)) return at + pieceBytes;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> azw3End(std::span<const std::uint8_t> block, std::uint64_t) {
  return lastTextEnd(block, "\xE9\x8E\r\n");
}

std::optional<std::uint64_t> creoEnd(std::span<const std::uint8_t> block, std::uint64_t) {
  return lastTextEnd(block, "#END_OF_UGC\n");
}

std::size_t findNoCase(std::span<const std::uint8_t> bytes, std::string_view text) {
  const auto match = std::search(bytes.begin(), bytes.end(), text.begin(), text.end(),
                                 [](std::uint8_t byte, char wanted) { return std::tolower(byte) == wanted; });
  return static_cast<std::size_t>(match - bytes.begin());
}

std::u16string widened(std::span<const std::uint8_t> bytes) {
  std::u16string text;
  for (const std::uint8_t byte : bytes) text += widenWindows1250(byte);
  return text;
}

// The archive's number (bytes 5 to 8 in hex), and the name of the backup it
// was made from: "C:\data\project.bak" gives " - project".
void nameInsertGt(RawFinishing& finishing, std::span<const std::uint8_t> head) {
  constexpr std::size_t nameSearchBytes = 512;
  static constexpr char hexDigits[] = "0123456789ABCDEF";
  if (head.size() < 9) return;
  std::u16string stem;
  for (std::size_t i = 5; i < 9; ++i) {
    stem += static_cast<char16_t>(hexDigits[head[i] >> 4]);
    stem += static_cast<char16_t>(hexDigits[head[i] & 0xF]);
  }
  const auto area = head.first(std::min(head.size(), nameSearchBytes));
  const std::size_t backup = findNoCase(area, ".bak");
  if (backup == area.size()) {
    setFoundName(finishing.foundName, stem, u".i01");
    return;
  }
  const auto before = area.first(backup);
  const auto slash = std::find(before.rbegin(), before.rend(), '\\');
  if (slash != before.rend()) stem += u" - " + widened(before.last(static_cast<std::size_t>(slash - before.rbegin())));
  setFoundName(finishing.foundName, stem, u".iar");
}

// The e-book's database name: up to 32 printable bytes before a NUL.
void nameAzw3(RawFinishing& finishing, std::span<const std::uint8_t> head) {
  constexpr std::size_t longestTitle = 32;
  const auto field = head.first(std::min(head.size(), longestTitle));
  const auto end = std::find(field.begin(), field.end(), 0);
  const auto title = field.first(static_cast<std::size_t>(end - field.begin()));
  if (std::any_of(title.begin(), title.end(), [](std::uint8_t byte) { return byte < 0x20 || byte == 0x7F || byte == 0xFF; })) {
    return;
  }
  setFoundName(finishing.foundName, widened(title), u".azw3");
}

// The model name follows "- CMNM 00" and a separator, up to two spaces.
void nameCreo(RawFinishing& finishing, std::span<const std::uint8_t> head) {
  constexpr std::string_view mark = "- CMNM 00";
  constexpr std::size_t longestName = 128;
  const auto match = std::search(head.begin(), head.end(), mark.begin(), mark.end());
  if (match == head.end()) return;
  const std::size_t from = static_cast<std::size_t>(match - head.begin()) + mark.size() + 1;
  if (from >= head.size()) return;
  const auto rest = head.subspan(from, std::min(head.size() - from, longestName));
  std::size_t length = 0;
  while (length < rest.size() && rest[length] >= 0x20 && !(rest[length] == ' ' && length + 1 < rest.size() && rest[length + 1] == ' ')) {
    ++length;
  }
  auto name = rest.first(length);
  if (name.size() >= 4 && findNoCase(name.last(4), ".prt") == 0) name = name.first(name.size() - 4);
  setFoundName(finishing.foundName, widened(name), u".prt");
}

using Namer = void (*)(RawFinishing&, std::span<const std::uint8_t>);

void trimAndName(RawFinishing& finishing, Namer namer, LastMarkEnd lastMarkEnd) {
  const auto extent = entryExtent(finishing);
  if (!extent) return;
  namer(finishing, entryHead(finishing, *extent));
  trimAfterLastMark(finishing, *extent, lastMarkEnd);
}

}  // namespace

void finishInsertGt(RawFinishing& finishing) { trimAndName(finishing, &nameInsertGt, &insertGtEnd); }

void finishAzw3(RawFinishing& finishing) { trimAndName(finishing, &nameAzw3, &azw3End); }

void finishCreo(RawFinishing& finishing) { trimAndName(finishing, &nameCreo, &creoEnd); }

}  // namespace orvicel
