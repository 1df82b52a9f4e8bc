// The path of the folder the explorer shows: "X:\" and the folder names,
// each followed by "\", in at most 512 UTF-16 units (the session stores
// paths in that room). A name that does not fit is refused as a whole;
// the path is never cut in the middle of a name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvicel {

inline constexpr std::size_t explorerPathCapacity = 512;  // units, terminator included

class ExplorerPath {
 public:
  ExplorerPath() = default;
  // The root path of a drive letter: "X:\".
  static ExplorerPath root(char16_t driveLetter);
  // The root path of a volume read from an image: the image's file name
  // and "\" ("disk.img\"), so that no drive that does not exist is named;
  // a name that does not fit gives an empty path.
  static ExplorerPath imageRoot(std::u16string_view imageName);
  // `text` as it is, when it fits; an empty path otherwise.
  static ExplorerPath fromText(std::u16string_view text);

  std::u16string_view text() const { return text_; }
  bool empty() const { return text_.empty(); }

  // Appends name + "\"; false (and no change) when it does not fit or the
  // name is empty.
  bool appendFolder(std::u16string_view name);
  // Cuts the last folder name off ("X:\a\b\" -> "X:\a\"); nothing at the
  // root or on a path without a folder separator.
  void cutToParent();
  // The path with its last folder cut off, leaving this one as it is.
  ExplorerPath parent() const;

  friend bool operator==(const ExplorerPath&, const ExplorerPath&) = default;

 private:
  std::u16string text_;
};

// A path the user typed into the path edit: at most 511 units taken, and
// "\" appended when missing. A path that fills the room without one has
// its last unit given up for it; such a path names no folder and its
// resolution refuses it.
std::u16string typedFolderPath(std::u16string_view typed);

// Whether two paths name the same folder for the favourites and the path
// edit (case-insensitive).
bool samePath(std::u16string_view a, std::u16string_view b);

}  // namespace orvicel
