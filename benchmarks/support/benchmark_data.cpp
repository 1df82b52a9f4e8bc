#include "benchmarks/support/benchmark_data.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace orvicel::bench {
namespace {

void writeRandomBytes(std::ostream& out, uint64_t bytes) {
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  uint64_t state = 0x9E3779B97F4A7C15;    // xorshift64: fast, and fixed from run to run
  for (uint64_t left = bytes; left > 0 && out;) {
    for (uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    const uint64_t now = std::min<uint64_t>(left, block.size() * sizeof(uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(now));
    left -= now;
  }
}

}  // namespace

std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes) {
  return benchmarkDataFile(name, bytes, [bytes](std::ostream& out) { writeRandomBytes(out, bytes); });
}

std::filesystem::path benchmarkDataFolder() {
  const std::filesystem::path folder = std::filesystem::path(ORVICEL_BINARY_DIR) / "benchmark-data";
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes,
                                        const std::function<void(std::ostream&)>& write) {
  const std::filesystem::path folder = benchmarkDataFolder();
  const std::filesystem::path file = folder / name;
  std::error_code error;
  if (std::filesystem::file_size(file, error) == bytes && !error) return file;

  // Written under another name first, so that an interrupted run leaves no
  // short file that a later run would take as complete. Benchmarks sharing an
  // input run side by side under ctest: each writer has a partial file of its
  // own, and the last rename wins with identical bytes.
  const std::filesystem::path partial =
      folder / (std::string(name) + "." + std::to_string(std::random_device{}()) + ".partial");
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    write(out);
    if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
  }
  if (std::filesystem::file_size(partial) != bytes) throw std::runtime_error("wrong size: " + partial.string());
  std::filesystem::rename(partial, file);
  return file;
}

}  // namespace orvicel::bench
