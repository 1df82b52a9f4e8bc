// The path of a folder and the chain of folders from the root down to it,
// built upwards from the folder by asking the file system's folders who
// holds whom. The FAT reader answers from the ".." entries on disk, the
// exFAT reader from a search of its folder tree.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvicel {

// The explorer keeps at most this many folders in its chain; longer or
// looping parent chains end the walk.
inline constexpr std::size_t maxFolderChain = 128;

struct FolderPath {
  std::u16string path;               // root text, folder names, each followed by '\'
  std::vector<std::uint32_t> chain;  // folder ids from the root to the folder
};

// What the walk asks of a volume's folders.
class FolderLinks {
 public:
  virtual ~FolderLinks() = default;
  virtual std::uint32_t root() = 0;
  // The folder that holds `folder`; none when that cannot be told.
  virtual std::optional<std::uint32_t> parentOf(std::uint32_t folder) = 0;
  // The name under which `parent` lists `folder`; none when it does not.
  virtual std::optional<std::u16string> nameIn(std::uint32_t parent, std::uint32_t folder) = 0;
};

// The path of the folder `self` named `name`, from its parents up to the
// root (the root's own path is the root text alone). When a parent cannot be told, does not list the folder, or the
// chain loops or runs too deep, the path is rootText + "Lost files\" + name
// + "\" and the chain the Lost files folder then the folder. `rootText`
// ends with '\'.
FolderPath buildFolderPath(FolderLinks& links, std::uint32_t self, std::u16string_view name,
                           std::u16string_view rootText);

}  // namespace orvicel
