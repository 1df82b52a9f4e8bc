/*
 * Sizes a compound file and refines its type. The header gives the sector size and table count.
 * The type comes from the first sector's leading word, or failing that from the first matching
 * stream name among the directory's first 64 entries; SolidWorks and IronCAD hits are then named
 * from the directory bytes. The size is the table's last used sector when the table reads
 * (verified), otherwise the most the table can address (estimated), clamped to the volume either
 * way.
 */
#include "carving/formats/archives/compound_file.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/archives/compound_file_names.h"
#include "carving/formats/archives/compound_file_size.h"
#include "carving/formats/archives/hit_reads.h"
#include "carving/formats/archives/volume_clamp.h"

namespace orvicel {

namespace {

using archive_bytes::Bytes;
using archive_bytes::le;

// Room for 128 entries; only the first directoryEntriesTested are matched, and the rest feeds the
// name searches.
constexpr std::uint32_t directoryLook = 16u << 10;
constexpr std::size_t directoryEntryBytes = 128;
constexpr std::size_t directoryEntriesTested = 64;

struct FirstSectorKind {
  std::uint32_t word;
  RawTypeIndex type;
};

// The first sector's leading word: the header of the main stream written
// first by PowerPoint, Word and Excel.
constexpr std::array firstSectorKinds{
    FirstSectorKind{0xF01D46A0, raw_type::ppt}, FirstSectorKind{0xF01E6E00, raw_type::ppt},
    FirstSectorKind{0xF01B2160, raw_type::ppt}, FirstSectorKind{0x00C1A5EC, raw_type::doc},
    FirstSectorKind{0x0068A5DC, raw_type::doc}, FirstSectorKind{0x00100809, raw_type::xls},
};

enum class NameTest { whole, prefix };

struct StreamKind {
  std::u16string_view name;
  NameTest test;
  RawTypeIndex type;
};

// Tested in this order on each directory entry; the first that matches
// decides.
constexpr std::array streamKinds{
    StreamKind{u"Revit", NameTest::prefix, raw_type::rvt},
    StreamKind{u"PowerPoint Document", NameTest::whole, raw_type::ppt},
    StreamKind{u"PP", NameTest::prefix, raw_type::ppt},
    StreamKind{u"\u4840", NameTest::prefix, raw_type::msi},
    StreamKind{u"PropData", NameTest::whole, raw_type::mdb},
    StreamKind{u"Scene", NameTest::whole, raw_type::max3ds},
    StreamKind{u"Catalog", NameTest::whole, raw_type::thumbsDb},
    StreamKind{u"VisioDocument", NameTest::whole, raw_type::vsd},
    StreamKind{u"WordDocument", NameTest::whole, raw_type::doc},
    StreamKind{u"StrIndex_StringTable", NameTest::whole, raw_type::ilg},
    StreamKind{u"Book", NameTest::whole, raw_type::xls},
    StreamKind{u"Workbook", NameTest::whole, raw_type::xls},
    StreamKind{u"CUFolder 1", NameTest::whole, raw_type::uleadDat},
    StreamKind{u"DesignDocument", NameTest::whole, raw_type::emb},
    StreamKind{u"Header2", NameTest::whole, raw_type::sldxxx},
    StreamKind{u"HSF", NameTest::whole, raw_type::ics},
    StreamKind{u"*FileInfoStream", NameTest::whole, raw_type::exb},
};

// The entry's name: UTF-16 units up to its stored length (which counts the
// terminator), at most 32.
bool nameMatches(Bytes entry, const StreamKind& kind) {
  // The stored length is in bytes and counts the terminator; e.g. 26 for "WordDocument" gives 13
  // units and 12 characters. A stored 0 or 1 gives length 0.
  const std::size_t units = std::min<std::size_t>(le<std::uint16_t>(entry, 64) / 2, 32);
  const std::size_t length = units > 0 ? units - 1 : 0;
  // Whole names must match in length; prefix names only need the entry's name to be at least as
  // long.
  if (kind.test == NameTest::whole ? length != kind.name.size() : length < kind.name.size()) return false;
  for (std::size_t i = 0; i < kind.name.size(); ++i) {
    // The name's units start at the entry's offset 0.
    if (le<std::uint16_t>(entry, 2 * i) != kind.name[i]) return false;
  }
  return true;
}

std::optional<RawTypeIndex> kindFromFirstSector(RawAnalysis& analysis, std::uint32_t sectorBytes) {
  // Sector 0 lies right behind the header, one sector's bytes in.
  const Bytes first = readAt(analysis, sectorBytes, 4);
  if (first.size() < 4) return std::nullopt;
  const std::uint32_t word = le<std::uint32_t>(first, 0);
  for (const FirstSectorKind& kind : firstSectorKinds) {
    if (kind.word == word) return kind.type;
  }
  return std::nullopt;
}

void refineByDirectory(RawAnalysis& analysis, std::uint32_t sectorBytes) {
  // The header field at 48 is the directory's first sector; e.g. 1 with 512-byte sectors puts the
  // directory at 1,024.
  const std::uint64_t directory = (std::uint64_t{le<std::uint32_t>(analysis.unit, 48)} + 1) * sectorBytes;
  const Bytes entries = readAt(analysis, directory, directoryLook);
  for (std::size_t i = 0; i < directoryEntriesTested; ++i) {
    // A short read ends the search at the first entry not wholly present.
    if (!archive_bytes::holds(entries, i * directoryEntryBytes, directoryEntryBytes)) return;
    const Bytes entry = entries.subspan(i * directoryEntryBytes, directoryEntryBytes);
    const auto kind = std::find_if(streamKinds.begin(), streamKinds.end(),
                                   [entry](const StreamKind& candidate) { return nameMatches(entry, candidate); });
    if (kind == streamKinds.end()) continue;
    // The loop returns on this first match, so later entries never change the type.
    analysis.outcome.refinedType = kind->type;
    if (kind->type == raw_type::sldxxx) nameSolidWorksDocument(entries, analysis.outcome);
    if (kind->type == raw_type::ics) nameIronCadDocument(entries, analysis.outcome);
    return;
  }
}

}  // namespace

bool isCompoundFileHeader(std::span<const std::uint8_t> unit) {
  return unit.size() > 23 && unit[8] == 0 && unit[23] == 0;
}

RawSize analyseCompoundFile(RawAnalysis& analysis) {
  const std::optional<CompoundFileGeometry> geometry = compoundFileGeometry(analysis.unit);
  if (!geometry) return rawSizeRejected;

  // The first-sector word wins; the directory is read only when no word matches.
  if (const std::optional<RawTypeIndex> kind = kindFromFirstSector(analysis, geometry->sectorBytes)) {
    analysis.outcome.refinedType = *kind;
  } else {
    refineByDirectory(analysis, geometry->sectorBytes);
  }

  if (const std::optional<std::uint64_t> used = compoundFileUsedBytes(analysis, *geometry)) {
    analysis.outcome.status = RawHitStatus::verified;
    return clampToVolume(analysis, *used);
  }
  // The most the allocation table can address.
  analysis.outcome.status = RawHitStatus::estimated;
  // Each table sector holds sectorBytes / 4 entries of one sector each; e.g. 512-byte sectors and
  // 2 table sectors give 128 * 2 * 512 = 131,072 bytes, computed in 64 bits.
  const std::uint64_t addressable =
      std::uint64_t{geometry->sectorBytes / 4} * geometry->fatSectors * geometry->sectorBytes;
  return clampToVolume(analysis, addressable);
}

}  // namespace orvicel
