#include "carving/text/found_name.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "core/blank_text.h"
#include "core/path_names.h"

namespace orvicel {
namespace {

// Characters a file name cannot hold read as blanks here, so that a title
// such as "Sales: North / South" loses its edges' blanks before the name is
// made safe.
bool isTrimmedFromName(char16_t c) { return c <= u' ' || std::u16string_view(u"<>:\"/\\|?*").find(c) != std::u16string_view::npos; }

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }


}  // namespace

void setFoundName(RawFoundName& out, std::u16string_view stem, std::u16string_view extension) {
  out.clear();
  stem = trimmed(stem, isTrimmedFromName);
  if (stem.empty() || extension.size() >= longestFoundName) return;
  stem = stem.substr(0, longestFoundName - extension.size());
  // A cut between the halves of a surrogate pair would leave half a character.
  if (isHighSurrogate(stem.back())) stem.remove_suffix(1);
  if (stem.empty()) return;

  // Room for the name, the "_" a device name gets, and the terminator.
  std::array<char16_t, longestFoundName + 2> name{};
  const auto end = std::copy(extension.begin(), extension.end(), std::copy(stem.begin(), stem.end(), name.begin()));
  *end = u'\0';
  std::size_t length = sanitizeFileName(name);
  if (length > longestFoundName) {
    // A device name "_" pushed a full-length name past the limit; keep its extension.
    std::copy_backward(name.begin() + static_cast<std::ptrdiff_t>(length - extension.size()),
                       name.begin() + static_cast<std::ptrdiff_t>(length),
                       name.begin() + static_cast<std::ptrdiff_t>(longestFoundName));
    length = longestFoundName;
  }
  out.assign({name.data(), length});
}

}  // namespace orvicel
