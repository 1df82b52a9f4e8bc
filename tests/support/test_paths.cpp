#include "tests/support/test_paths.h"

#include <atomic>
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
  static std::atomic<unsigned> counter{0};
  path_ = buildPath("scratch") / (std::string(purpose) + "-" + std::to_string(ORVICEL_PROCESS_ID) + "-" +
                                  std::to_string(counter++));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace orvicel::test
