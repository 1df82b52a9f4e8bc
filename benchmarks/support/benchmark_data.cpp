/*
 * Supplies shared support for the benchmarks: input sizes that shrink when the ORVICEL_BENCH_SMOKE
 * variable is set, a data folder under the build directory, input files made once and reused, and
 * a helper that runs an external command. Each input file is made under an exclusive lock file,
 * written to a ".partial" name, checked for completeness, then renamed into place. Benchmarks that
 * share an input therefore reuse the first one's file, and an interrupted run never leaves a short
 * file in place. benchmarkDataFile checks an exact size and fills with fixed pseudo-random bytes
 * unless given a writer; benchmarkDataFileMadeBy only checks that the file exists.
 */
#include "benchmarks/support/benchmark_data.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace orvicel::bench {
namespace {

// Smoke runs take sizes down by this factor; inputSize applies it.
constexpr std::uint64_t smokeDivisor = 64;

void writeRandomBytes(std::ostream& out, uint64_t bytes) {
  std::vector<uint64_t> block(1 << 17);  // 1 MiB
  uint64_t state = 0x9E3779B97F4A7C15;    // xorshift64: fast, and fixed from run to run
  // The loop stops early if the stream fails.
  for (uint64_t left = bytes; left > 0 && out;) {
    for (uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    // The last block is cut to what is left. For example, 2.5 MiB is written as 1 MiB, 1 MiB, then
    // 0.5 MiB.
    const uint64_t now = std::min<uint64_t>(left, block.size() * sizeof(uint64_t));
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(now));
    left -= now;
  }
}

// Held while one input is made: benchmarks sharing an input run side by
// side under ctest, and the second waits for the first's file instead of
// writing a copy of its own.
class InputLock {
 public:
  explicit InputLock(const std::filesystem::path& file)
      : fd_(::open((file.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // flock with LOCK_EX blocks until any other holder releases it. Closing fd_ in the destructor
    // releases it; the ".lock" file stays on disk.
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + file.string());
  }
  ~InputLock() { ::close(fd_); }
  InputLock(const InputLock&) = delete;
  InputLock& operator=(const InputLock&) = delete;

 private:
  int fd_;
};

// Made under another name first and renamed when whole, so that an
// interrupted run leaves no short file that a later run would take as
// complete.
std::filesystem::path madeWhenMissing(std::string_view name,
                                      const std::function<bool(const std::filesystem::path&)>& isWhole,
                                      const std::function<void(const std::filesystem::path&)>& make) {
  const std::filesystem::path file = benchmarkDataFolder() / name;
  const InputLock lock(file);
  // While this process waited for the lock, another may have finished the file, so it is checked
  // again here.
  if (isWhole(file)) return file;
  const std::filesystem::path partial = file.string() + ".partial";
  // Clears any partial file left by an interrupted run before a new one is made.
  std::filesystem::remove(partial);
  make(partial);
  // The file is renamed only when the same completeness test passes, so the final name never holds
  // a file that fails it.
  if (!isWhole(partial)) throw std::runtime_error("not made whole: " + partial.string());
  std::filesystem::rename(partial, file);
  return file;
}

}  // namespace

bool smokeRun() {
  const char* smoke = std::getenv("ORVICEL_BENCH_SMOKE");
  // Any non-empty value other than "0" turns smoke mode on.
  return smoke != nullptr && *smoke != '\0' && std::string_view(smoke) != "0";
}

std::uint64_t inputSize(std::uint64_t full, std::uint64_t unit, std::uint64_t least) {
  if (!smokeRun()) return full;
  const std::uint64_t leastUnits = (least + unit - 1) / unit;
  // With full = 1,000,000 and unit = 1000: 1,000,000 / 64 / 1000 = 15 units, giving 15,000. The
  // result is never below ceil(least / unit) units, never below one unit, and never above full.
  return std::min(full, std::max(full / smokeDivisor / unit, std::max<std::uint64_t>(leastUnits, 1)) * unit);
}

double perGiB(double count, std::uint64_t inputBytes, std::int64_t passes) {
  // Scales a count to one GiB of input and one pass. For example, 100 over 512 MiB in 2 passes
  // gives 100 × 2 / 2 = 100.
  return count * static_cast<double>(std::uint64_t{1} << 30) / static_cast<double>(inputBytes) /
         static_cast<double>(passes);
}

std::filesystem::path benchmarkDataFolder() {
  const std::filesystem::path folder =
      std::filesystem::path(ORVICEL_BINARY_DIR) / (smokeRun() ? "benchmark-smoke-data" : "benchmark-data");
  std::filesystem::create_directories(folder);
  return folder;
}

std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes) {
  return benchmarkDataFile(name, bytes, [bytes](std::ostream& out) { writeRandomBytes(out, bytes); });
}

std::filesystem::path benchmarkDataFile(std::string_view name, uint64_t bytes,
                                        const std::function<void(std::ostream&)>& write) {
  // A file counts as whole only at exactly `bytes`; a missing file gives an error and counts as
  // not whole.
  const auto isWhole = [bytes](const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::file_size(file, error) == bytes && !error;
  };
  return madeWhenMissing(name, isWhole, [&](const std::filesystem::path& partial) {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    write(out);
    // A failed flush throws and leaves the partial file, which the next attempt removes.
    if (!out.flush()) throw std::runtime_error("cannot write " + partial.string());
  });
}

std::filesystem::path benchmarkDataFileMadeBy(std::string_view name,
                                              const std::function<bool(const std::filesystem::path&)>& make) {
  // Any existing file counts as whole, since the maker's output size is not known here.
  const auto isWhole = [](const std::filesystem::path& file) { return std::filesystem::exists(file); };
  return madeWhenMissing(name, isWhole, [&](const std::filesystem::path& partial) {
    if (!make(partial)) throw std::runtime_error("cannot make " + partial.string());
  });
}

bool runTool(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return false;
  std::vector<char*> argv;
  // argv points into the strings of `arguments`, which outlive the spawn.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  // The child's stdout goes to /dev/null; stderr is left as it is.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // posix_spawnp searches PATH for argv[0], and the child receives this process's environment.
  const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // True only when the child started, was reaped, exited normally and returned status 0.
  return started && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace orvicel::bench
