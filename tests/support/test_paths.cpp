#include "tests/support/test_paths.h"

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define ORVICEL_PROCESS_ID _getpid()
#else
#include <unistd.h>
#define ORVICEL_PROCESS_ID getpid()
#endif

namespace orvicel::test {
namespace {

std::filesystem::path hostPath(std::string_view linuxPath) {
#ifdef _WIN32
  // Wine maps the Linux root to drive Z:.
  return std::filesystem::path(u8"Z:" + std::u8string(linuxPath.begin(), linuxPath.end()));
#else
  return std::filesystem::path(std::u8string(linuxPath.begin(), linuxPath.end()));
#endif
}

std::filesystem::path below(std::string_view root, std::string_view relative) {
  return hostPath(root) / std::filesystem::path(std::u8string(relative.begin(), relative.end()));
}

}  // namespace

std::filesystem::path sourcePath(std::string_view relative) { return below(ORVICEL_SOURCE_DIR, relative); }

std::filesystem::path buildPath(std::string_view relative) { return below(ORVICEL_BINARY_DIR, relative); }

std::filesystem::path fixtureImage(std::string_view name) {
  return buildPath("fixtures") / (std::string(name) + ".img");
}

std::u16string toUtf16(const std::filesystem::path& path) { return path.u16string(); }

ScratchFolder::ScratchFolder(std::string_view purpose) {
  // Wine gives every run the same process id, and a folder left by a crashed
  // run may not be removable: each folder gets a name no earlier run used.
  static std::atomic<unsigned> counter{0};
  static const auto runStamp = std::chrono::steady_clock::now().time_since_epoch().count() ^
                               std::chrono::system_clock::now().time_since_epoch().count();
  path_ = buildPath("scratch") / (std::string(purpose) + "-" + std::to_string(ORVICEL_PROCESS_ID) + "-" +
                                  std::to_string(runStamp) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvicel::test
