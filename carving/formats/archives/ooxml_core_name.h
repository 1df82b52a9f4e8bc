// The title an Office Open XML package keeps in its core properties
// (docProps/core.xml), from which a carved document is named.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// Where the package's "docProps/core.xml" member lies, as its central
// directory entry tells; offsets are from the package's start.
struct ZipMemberLocation {
  std::uint64_t localHeader = 0;
  std::uint16_t method = 0;
  std::uint32_t packedBytes = 0;
  std::uint32_t unpackedBytes = 0;
};

// The core properties' title, or failing a title the time of the last
// change ("2021-03-04_05-06-07"); none when the member cannot be read,
// inflated or holds neither.
std::optional<std::u16string> ooxmlCoreTitle(RawAnalysis& analysis, const ZipMemberLocation& member);

// The same from the member's inflated XML.
std::optional<std::u16string> titleFromCoreXml(std::span<const std::uint8_t> xml);

}  // namespace orvicel
