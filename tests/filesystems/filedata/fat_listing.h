// A minimal FAT folder walk for the end-to-end tests, which recover the
// fixture images without the program's own folder reader: every 8.3 entry
// of the mounted volume (existing and deleted, with its long name when the
// slots before it hold one) as the ScanEntry a reader would make.
#pragma once

#include <string>
#include <vector>

#include "filesystems/store/scan_entry.h"

namespace orvicel::test {

struct ListedEntry {
  // "/folder/name"; a deleted entry without long name has lost the first
  // character of its short name, which is "?" here.
  std::u16string path;
  ScanEntry entry;
  bool folder = false;
};

std::vector<ListedEntry> listMountedFatVolume();

// Whether a listed path names the truth file's path ("/a/b.txt"), allowing
// for a lost first character.
bool namesTruthPath(std::u16string_view listed, std::u16string_view truth);

}  // namespace orvicel::test
