/*
 * Builds and edits the explorer path in a u16string that stays within 511 units, one less than the
 * capacity. The factories start from a drive root, an image name or given text. appendFolder
 * refuses a whole name that does not fit, and cutToParent trims back to the previous separator.
 */
#include "app/explorer/explorer_path.h"

#include "core/case_tables.h"

namespace orvicel {

namespace {
// One unit of the capacity is left for the terminator.
constexpr std::size_t maxPathUnits = explorerPathCapacity - 1;
}

ExplorerPath ExplorerPath::root(char16_t driveLetter) {
  ExplorerPath path;
  path.text_ = {driveLetter, u':', u'\\'};
  return path;
}

ExplorerPath ExplorerPath::imageRoot(std::u16string_view imageName) {
  ExplorerPath path;
  path.appendFolder(imageName);
  return path;
}

ExplorerPath ExplorerPath::fromText(std::u16string_view text) {
  ExplorerPath path;
  if (text.size() <= maxPathUnits) path.text_ = text;
  return path;
}

bool ExplorerPath::appendFolder(std::u16string_view name) {
  // The +1 is the trailing separator: a 500-unit path plus an 11-unit name would need 512 units
  // and is refused.
  if (name.empty() || text_.size() + name.size() + 1 > maxPathUnits) return false;
  text_.append(name);
  text_.push_back(u'\\');
  return true;
}

void ExplorerPath::cutToParent() {
  if (text_.size() < 2) return;
  // The separator before the last name; the root's own "\" stays.
  const std::size_t separator = text_.rfind(u'\\', text_.size() - 2);
  if (separator == std::u16string::npos) return;
  text_.resize(separator + 1);
}

ExplorerPath ExplorerPath::parent() const {
  ExplorerPath path = *this;
  path.cutToParent();
  return path;
}

std::u16string typedFolderPath(std::u16string_view typed) {
  std::u16string path(typed.substr(0, maxPathUnits));
  if (!path.empty() && path.back() != u'\\') {
    // Example: 511 typed units without a trailing "\" lose their last unit so that "\" fits.
    if (path.size() == maxPathUnits) path.pop_back();
    path.push_back(u'\\');
  }
  return path;
}

bool samePath(std::u16string_view a, std::u16string_view b) { return sameNameIgnoringCase(a, b); }

}  // namespace orvicel
