// Input files for benchmarks, generated into the build folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace orvicel::bench {

// <build>/benchmark-data/<name>: `bytes` of pseudo-random data (nothing a
// file system could compress or deduplicate). Made on first use, reused while
// its size is right.
std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes);

}  // namespace orvicel::bench
