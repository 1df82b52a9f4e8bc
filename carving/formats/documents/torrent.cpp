/*
 * Checks a hit that opens a dictionary by walking its bencode values in order through BencodeWalk,
 * which keeps one position counted from the hit's start and reads ahead from there. Each value and
 * each round of a container's loop spends a step of the analysis's shared budget, so a huge or
 * endless structure ends in a rejection. Only the text of a "name" key in a second-level
 * dictionary is copied out; every other string is skipped by its stated length. The position left
 * after the top dictionary's closing 'e' becomes the size.
 */
#include "carving/formats/documents/torrent.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "carving/formats/audio_video/media_reads.h"
#include "carving/text/found_name.h"
#include "carving/text/text_decoding.h"

namespace orvicel {

namespace {

// A metainfo file nests a few levels (top, info, files, path); anything
// deeper is not one, and the bound keeps the walk off the stack's end.
constexpr std::uint32_t deepestBencodeNesting = 64;
// Step budget passed to takeStep; value and every container round draw on it.
constexpr std::uint32_t valueLimit = 1'000'000;
constexpr std::uint32_t longestKey = 255;
constexpr std::uint32_t longestTorrentName = 1'024;
// Digits of a number: 19 never overflow a u64.
constexpr std::uint32_t mostDigits = 19;
constexpr std::uint32_t bencodeReadAhead = 128 * 1024;
// The top dictionary is walked at depth 1, so dictionaries that are its values, info among them,
// are walked at depth 2.
constexpr std::uint32_t infoDepth = 2;

class BencodeWalk {
 public:
  explicit BencodeWalk(RawAnalysis& analysis) : analysis_(analysis), room_(media::bytesToVolumeEnd(analysis)) {}

  // Walks the value at `position_`, leaving the position behind it.
  bool value(std::uint32_t depth) {
    // Nesting past 64 or an empty step budget fails the whole walk, not just this value.
    if (depth > deepestBencodeNesting || !media::takeStep(analysis_, valueLimit)) return false;
    const int lead = peek();
    if (lead == 'd') return container(depth, true);
    if (lead == 'l') return container(depth, false);
    if (lead == 'i') return integer();
    // A string opens with its decimal length, so any digit leads one.
    if (lead >= '0' && lead <= '9') return skipString();
    // Any other byte, including the -1 of a read past the end, is not bencode.
    return false;
  }

  std::uint64_t position() const { return position_; }
  const std::string& name() const { return name_; }

 private:
  int peek() {
    const auto bytes = media::readForwardUpTo(analysis_, position_, 1, bencodeReadAhead);
    return bytes.empty() ? -1 : bytes[0];
  }

  bool container(std::uint32_t depth, bool isDictionary) {
    // Steps over the 'd' or 'l'.
    ++position_;
    while (media::takeStep(analysis_, valueLimit)) {
      const int next = peek();
      if (next == 'e') {
        ++position_;
        return true;
      }
      if (!isDictionary) {
        if (!value(depth + 1)) return false;
        continue;
      }
      std::string key;
      if (!readString(key, longestKey)) return false;
      // A "name" key in any depth-2 dictionary is read as text; a later one overwrites the
      // earlier.
      if (key == "name" && depth == infoDepth) {
        if (!readString(name_, longestTorrentName)) return false;
      } else if (!value(depth + 1)) {
        return false;
      }
    }
    // Running out of steps before the closing 'e' rejects the container.
    return false;
  }

  bool integer() {
    const auto bytes = media::readForwardUpTo(analysis_, position_, mostDigits + 3, bencodeReadAhead);
    for (std::size_t i = 1; i < bytes.size() && i <= mostDigits + 2; ++i) {
      const std::uint8_t byte = bytes[i];
      // "i42e" meets 'e' at index 3 and moves the position by 4, past the 'e'; needing i > 1 turns
      // down "ie".
      if (byte == 'e' && i > 1) {
        position_ += i + 1;
        return true;
      }
      // A minus sign is allowed only right after the 'i'.
      if (!(byte >= '0' && byte <= '9') && !(byte == '-' && i == 1)) return false;
    }
    return false;
  }

  // The string's length; the position moves past its ':'.
  bool stringLength(std::uint64_t& length) {
    const auto bytes = media::readForwardUpTo(analysis_, position_, mostDigits + 1, bencodeReadAhead);
    length = 0;
    for (std::size_t i = 0; i < bytes.size() && i <= mostDigits; ++i) {
      const std::uint8_t byte = bytes[i];
      if (byte == ':' && i > 0) {
        position_ += i + 1;
        // The length must fit between the new position and the volume's end; min stops the
        // subtraction from wrapping once the position passes room_.
        return length <= room_ - std::min(room_, position_);
      }
      // At most 19 digits: if the 20th byte is not ':', the string is refused.
      if (byte < '0' || byte > '9' || i == mostDigits) return false;
      length = length * 10 + (byte - '0');
    }
    return false;
  }

  bool skipString() {
    std::uint64_t length = 0;
    if (!stringLength(length)) return false;
    position_ += length;
    return true;
  }

  bool readString(std::string& text, std::uint32_t longest) {
    std::uint64_t length = 0;
    if (!stringLength(length) || length > longest) return false;
    const auto bytes = media::readForward(analysis_, position_, static_cast<std::uint32_t>(length), bencodeReadAhead);
    // A short read means the string runs off the readable data.
    if (bytes.size() < length) return false;
    text.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    position_ += length;
    return true;
  }

  RawAnalysis& analysis_;
  const std::uint64_t room_;
  std::uint64_t position_ = 0;
  std::string name_;
};

std::u16string utf8ToUtf16(std::string_view text) {
  const TextBytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::u16string wide;
  // Relies on nextCodeUnit moving `at` past what it decoded.
  for (std::size_t at = 0; at < bytes.size();) wide += nextCodeUnit(TextEncoding::utf8, bytes, at);
  return wide;
}

}  // namespace

RawSize analyseTorrent(RawAnalysis& analysis) {
  // Anything other than a dictionary is rejected before walking.
  if (analysis.unit.empty() || analysis.unit[0] != 'd') return rawSizeRejected;
  BencodeWalk walk(analysis);
  // A walk that ends well but finds no name is still rejected.
  if (!walk.value(1) || walk.name().empty()) return rawSizeRejected;
  setFoundName(analysis.outcome.foundName, utf8ToUtf16(walk.name()), u".torrent");
  analysis.outcome.status = RawHitStatus::verified;
  return walk.position();
}

}  // namespace orvicel
