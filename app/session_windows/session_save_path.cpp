#include "app/session_windows/session_save_path.h"

namespace orvicel {

std::u16string pathWithDefaultExtension(std::u16string_view chosen, std::u16string_view extension) {
  std::u16string path(chosen);
  const std::size_t nameStart = path.find_last_of(u"\\/:") + 1;  // npos + 1 == 0
  const std::u16string_view name = std::u16string_view(path).substr(nameStart);
  // A dot that only begins the name (".notes") or ends it ("name.") names
  // no extension; Windows drops the trailing dot of a file name.
  const std::size_t dot = name.rfind(u'.');
  const bool hasExtension = dot != std::u16string_view::npos && dot != 0 && dot + 1 < name.size();
  if (!hasExtension && !name.empty()) {
    if (name.back() == u'.') path.pop_back();
    path += extension;
  }
  return path;
}

std::u16string sessionSavePath(std::u16string_view chosen, std::uint32_t filterIndex) {
  if (filterIndex != sessionFileFilterIndex) return std::u16string(chosen);
  return pathWithDefaultExtension(chosen, sessionFileExtension);
}

}  // namespace orvicel
