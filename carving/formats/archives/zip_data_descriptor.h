// Finding where a streamed ZIP member ends when the package's end record
// cannot tell: its data descriptor, which repeats the member's packed size.
#pragma once

#include <cstdint>
#include <optional>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The position (from the hit's start) of the data descriptor that ends the
// member whose data begins at `dataStart`: the first descriptor signature
// within 64 MiB whose packed size equals its distance from the data. None
// when there is no such descriptor.
std::optional<std::uint64_t> zipDataDescriptorAfter(RawAnalysis& analysis, std::uint64_t dataStart);

}  // namespace orvicel
