// What a ZIP package is, told by the names and texts near its start: the
// first member's name, an OpenDocument "mimetype" member, and the marker
// files of the formats that are ZIP packages underneath.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The OpenDocument type that the stored "mimetype" member at the start of
// `unit` names, or none.
RawTypeIndex openDocumentKind(std::span<const std::uint8_t> unit);

// The package type that the first bytes of a ZIP reveal, or none.
RawTypeIndex zipKindFromStart(std::span<const std::uint8_t> unit);

// Whether the package's size is found from its end record alone, without
// walking its members: these kinds are written with data descriptors.
bool zipKindSizedByEndRecord(RawTypeIndex kind);

}  // namespace orvicel
