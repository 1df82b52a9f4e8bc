#include "carving/formats/audio_video/mp4_tags.h"

#include <algorithm>
#include <string_view>

#include "carving/formats/audio_video/media_fields.h"
#include "platform/utf.h"

namespace orvicel {

namespace {

constexpr std::uint64_t boxHeadBytes = 8;
constexpr std::uint64_t fullBoxHeadBytes = 12;  // a box with a version and flags
// An item's text lies in its "data" box, behind that box's head, type and locale.
constexpr std::uint64_t itemTextOffset = boxHeadBytes + 16;

std::u16string itemText(std::span<const std::uint8_t> item) {
  if (item.size() <= itemTextOffset || !media::hasTextAt(item, boxHeadBytes + 4, "data")) return {};
  const auto text = item.subspan(static_cast<std::size_t>(itemTextOffset));
  std::size_t length = 0;
  while (length < text.size() && length < 4 * SongNames::longest && text[length] != 0) ++length;
  const std::string_view utf8(reinterpret_cast<const char*>(text.data()), length);
  return platform::utf8ToUtf16(utf8).substr(0, SongNames::longest);
}

}  // namespace

// The boxes are walked flat: a container's head is stepped over so that its
// children come next, any other box is passed by its size.
SongNames mp4TagNames(std::span<const std::uint8_t> movie) {
  SongNames names;
  std::uint64_t position = boxHeadBytes;
  while (position + boxHeadBytes <= movie.size() && media::isBoxTypeName(movie, position + 4)) {
    const auto box = movie.subspan(static_cast<std::size_t>(position));
    const std::uint64_t size = media::bigEndianAt<std::uint32_t>(box, 0);
    if (size < boxHeadBytes) break;
    const auto item = box.first(static_cast<std::size_t>(std::min<std::uint64_t>(size, box.size())));
    if (media::hasTextAt(box, 4, "udta") || media::hasTextAt(box, 4, "ilst")) {
      position += boxHeadBytes;
    } else if (media::hasTextAt(box, 4, "meta")) {
      position += fullBoxHeadBytes;
    } else {
      if (media::hasTextAt(box, 4, "\xA9" "ART")) names.fillArtist(itemText(item));
      if (media::hasTextAt(box, 4, "\xA9nam")) names.fillTitle(itemText(item));
      position += size;
    }
  }
  return names;
}

}  // namespace orvicel
