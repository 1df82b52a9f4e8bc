// Input files for benchmarks, generated into the build folder, and the size
// of every input a benchmark makes.
//
// scripts/bench measures at full size. ctest's smoke run of a benchmark
// (ORVICEL_BENCH_SMOKE set in its environment) only has to show that the
// benchmark still runs through all its code: its inputs are of the same
// make, scaled down by inputSize, and kept in a data folder of their own, so
// that neither run finds the other's files. Input files keep the name of
// their full size in both.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel::bench {

// True in ctest's smoke run of a benchmark.
bool smokeRun();

// An input's size (in bytes, records, entries…): `full` when measuring; in a
// smoke run a 64th of it, rounded down to a multiple of `unit` and at least
// `least` (rounded up to a unit), for inputs that need some size to hold
// what the benchmark walks through.
std::uint64_t inputSize(std::uint64_t full, std::uint64_t unit = 1, std::uint64_t least = 1);

// `count` things found in `passes` passes over an input of `inputBytes`, as a
// figure per GiB of input: the same figure at either size.
double perGiB(double count, std::uint64_t inputBytes, std::int64_t passes);

// <build>/benchmark-data (<build>/benchmark-smoke-data in a smoke run), made
// when missing: where benchmarks keep their input files and whatever they
// write.
std::filesystem::path benchmarkDataFolder();

// <data folder>/<name>: `bytes` of pseudo-random data (nothing a file system
// could compress or deduplicate). Made on first use, reused while its size
// is right.
std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes);

// <data folder>/<name> as `write` makes it: made on first use and reused
// while its size is `bytes` (write must produce exactly that many).
std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes,
                                        const std::function<void(std::ostream&)>& write);

// <data folder>/<name> as `make` makes it at the path it is given (by a
// tool of its own, such as qemu-img): made on first use, reused while it
// exists. `make` returns false when it failed.
std::filesystem::path benchmarkDataFileMadeBy(std::string_view name,
                                              const std::function<bool(const std::filesystem::path&)>& make);

// Runs the tool arguments[0] (looked up in PATH) with the rest as its
// arguments and its standard output discarded; true when it exits with 0.
bool runTool(const std::vector<std::string>& arguments);

}  // namespace orvicel::bench
