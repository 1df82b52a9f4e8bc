// Build step of the VMDK benchmark: writes the raw data file it converts
// into a sparse VMDK, through the same generator the benchmark uses, so
// that the plain-read reference and the VMDK hold the same bytes.
//
//   make_vmdk_bench_input <name> <bytes>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "benchmarks/support/benchmark_data.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <name> <bytes>\n", argv[0]);
    return 2;
  }
  try {
    const std::uint64_t bytes = std::stoull(argv[2]);
    const auto file = orvicel::bench::benchmarkDataFile(argv[1], bytes);
    std::printf("%s\n", file.string().c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", argv[0], error.what());
    return 1;
  }
  return 0;
}
