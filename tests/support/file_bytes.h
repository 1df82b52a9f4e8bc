// Whole files as bytes, for tests that make damaged copies of fixture images.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace orvicel::test {

// The file's bytes; empty when it cannot be read.
std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path);
// Replaces the file with the bytes; false when it cannot be written whole.
bool writeFileBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace orvicel::test
