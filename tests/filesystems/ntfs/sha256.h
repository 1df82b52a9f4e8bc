// SHA-256 of a byte string as lowercase hex, to compare file contents with
// the fixtures' truth files.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace orvicel::test {

std::string sha256Hex(std::span<const std::uint8_t> data);

}  // namespace orvicel::test
