// SHA-256 of a byte string as lower-case hex, to compare read data with the
// fixtures' truth files.
#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace orvicel::test {

std::string sha256Hex(std::span<const std::byte> data);

}  // namespace orvicel::test
