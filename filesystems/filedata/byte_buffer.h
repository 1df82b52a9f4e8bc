// New byte buffers of a size read from disk: a size the system cannot give
// is an answer, not a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvicel {

// Makes `memory` hold `size` zero bytes; false, and empty, when there is no
// room for them.
bool allocateExactly(std::vector<std::byte>& memory, std::uint64_t size);

}  // namespace orvicel
