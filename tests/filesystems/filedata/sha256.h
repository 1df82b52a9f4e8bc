// SHA-256 (FIPS 180-4) for comparing recovered files with the fixtures'
// truth files; lower-case hex.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace orvicel::test {

std::string sha256Hex(std::span<const std::byte> data);

}  // namespace orvicel::test
