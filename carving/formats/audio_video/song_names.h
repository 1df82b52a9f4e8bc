// The artist and title that a sound file's tags give, and the file name
// built from them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

struct SongNames {
  // Each holds at most this many UTF-16 units.
  static constexpr std::size_t longest = 255;

  std::u16string artist;
  std::u16string title;

  // Keeps what is given only where nothing is known yet.
  void fillArtist(std::u16string_view text) { fill(artist, text); }
  void fillTitle(std::u16string_view text) { fill(title, text); }
  bool complete() const { return !artist.empty() && !title.empty(); }

 private:
  static void fill(std::u16string& field, std::u16string_view text) {
    if (field.empty()) field.assign(text.substr(0, longest));
  }
};

// Names a file "first - second" and the extension when both are known, by
// the one known otherwise, and not at all when neither is; the name is made
// one that a file can have (tags hold slashes, colons and question marks).
void setSongName(RawFoundName& out, std::u16string_view first, std::u16string_view second,
                 std::u16string_view extension);

}  // namespace orvicel
