// The parts of the folder functions that are the same on every system.
#include "platform/folders.h"

#include <vector>

namespace orvicel::platform {
namespace {

#ifdef _WIN32
constexpr std::u16string_view separators = u"\\/";
#else
constexpr std::u16string_view separators = u"/";
#endif

// "a/b/c" -> "a/b", "/a" -> "/", "a" -> "". Trailing separators are ignored.
std::u16string_view parentFolder(std::u16string_view path) {
  const size_t lastNameEnd = path.find_last_not_of(separators);
  if (lastNameEnd == std::u16string_view::npos) return {};
  const size_t separator = path.find_last_of(separators, lastNameEnd);
  if (separator == std::u16string_view::npos) return {};
  const size_t parentEnd = path.find_last_not_of(separators, separator);
  if (parentEnd == std::u16string_view::npos) return path.substr(0, 1);
  return path.substr(0, parentEnd + 1);
}

}  // namespace

SystemStatus createFolderTree(std::u16string_view path) {
  // Walk up to the first folder that exists (a root or drive always does),
  // then create downwards. Someone else creating the same folder meanwhile is
  // not a failure.
  if (isFolder(path)) return {};
  std::vector<std::u16string_view> missing{path};
  for (auto folder = parentFolder(path); !folder.empty() && !isFolder(folder); folder = parentFolder(folder)) {
    missing.push_back(folder);
  }
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder) {
    const SystemStatus status = createFolder(*folder);
    if (!status.ok() && !isFolder(*folder)) return status;
  }
  return {};
}

}  // namespace orvicel::platform
