// Input files for benchmarks, generated into the build folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string_view>

namespace orvicel::bench {

// <build>/benchmark-data, made when missing: where benchmarks keep their
// input files and whatever they write.
std::filesystem::path benchmarkDataFolder();

// <build>/benchmark-data/<name>: `bytes` of pseudo-random data (nothing a
// file system could compress or deduplicate). Made on first use, reused while
// its size is right.
std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes);

// <build>/benchmark-data/<name> as `write` makes it: made on first use and
// reused while its size is `bytes` (write must produce exactly that many).
std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes,
                                        const std::function<void(std::ostream&)>& write);

}  // namespace orvicel::bench
