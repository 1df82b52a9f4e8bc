// Where a delta disk's parent lies. The parent's name comes from the delta's
// descriptor, which is as hostile as any other byte of the file: it is taken
// as a path to a plain file only, never a device, a pipe, a stream or a
// system namespace, so a crafted delta cannot make the reader open one.
#pragma once

#include <string>
#include <string_view>

#include "vixdisk/status.h"

namespace orvicel::vixdisk {

// '/' everywhere, and '\' on Windows.
bool isPathSeparator(char16_t c);

struct ParentPath {
  std::u16string path;
  Status status;
};

// The parent named by `hint`: an absolute path as it stands, a relative one
// from the folder of `childPath`. Refused (vixDiskErrorNotSupported) when the
// hint is no plain file path on a local or mapped drive: server paths
// ("\\host\share") are refused too, because merely opening one hands the
// user's credentials to whatever host the file names.
ParentPath resolveParentPath(std::u16string_view childPath, std::u16string_view hint);

// The path with "." components dropped, each "name/.." pair taken out and
// runs of separators made one, so that two spellings of one file compare
// equal. ".." components that climb above a relative start are kept.
std::u16string normalizePath(std::u16string_view path);

// Whether two normalized paths name the same file by their text: ignoring
// case on Windows, whose file names do.
bool samePath(std::u16string_view a, std::u16string_view b);

}  // namespace orvicel::vixdisk
