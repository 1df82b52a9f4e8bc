// The unit of the big made-up sources the hex view is paged through.
#pragma once

#include <cstdint>

namespace orvicel::test {

inline constexpr std::uint64_t gib = 1024ull * 1024 * 1024;

}  // namespace orvicel::test
