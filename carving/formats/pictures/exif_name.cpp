#include "carving/formats/pictures/exif_name.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "core/blank_text.h"
#include "core/windows1250.h"

namespace orvicel {

namespace {

constexpr std::uint16_t makeTag = 0x10F;
constexpr std::uint16_t modelTag = 0x110;
constexpr std::uint16_t dateTimeTag = 0x132;

// Texts of four bytes or less sit inside the entry and are too short to
// name anything; longer ones are read up to this many bytes, and only from
// the first 64 KiB of the header, where a camera writes IFD0's values.
constexpr std::uint32_t shortestText = 5;
constexpr std::uint32_t longestText = 127;
constexpr std::uint32_t farthestText = 0x10000;
constexpr std::size_t longestDate = 63;

bool unfitForName(char c) {
  return static_cast<unsigned char>(c) < 0x20 || std::string_view(R"(<>:"/\|?*)").find(c) != std::string_view::npos;
}

// The text of an entry up to its first NUL, without the bytes a file name
// cannot hold.
std::string entryText(const TiffHeader& tiff, const TiffEntry& entry) {
  const auto bytes = tiff.slice(entry.value, std::min(entry.count, longestText));
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    const char c = static_cast<char>(byte);
    if (c == ' ') {
      text += ' ';
    } else if (!unfitForName(c)) {
      text += c;
    }
  }
  return text;
}

std::string trimmedOfSpaces(std::string_view text) {
  return std::string(trimmed(text, [](char c) { return c == ' '; }));
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool modelStartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) { return upper(a) == upper(b); });
}

// Cameras repeat their maker at the start of the model ("Canon" / "Canon EOS
// 5D"); the name says it once.
std::string modelWithoutMake(const std::string& make, const std::string& model) {
  if (make.empty() || model.size() <= make.size() || !modelStartsWith(model, make)) return model;
  return trimmedOfSpaces(std::string_view(model).substr(make.size()));
}

struct CameraTexts {
  std::string make;
  std::string model;
  std::string date;
};

std::optional<CameraTexts> cameraTexts(const TiffHeader& tiff) {
  const auto directory = tiff.directory(tiff.firstDirectory());
  if (!directory) return std::nullopt;
  CameraTexts texts;
  for (const TiffEntry& entry : directory->list()) {
    if (entry.count < shortestText || entry.value >= farthestText) continue;
    if (entry.tag == makeTag) texts.make = trimmedOfSpaces(entryText(tiff, entry));
    if (entry.tag == modelTag) texts.model = trimmedOfSpaces(entryText(tiff, entry));
    if (entry.tag == dateTimeTag) {
      std::string date = trimmedOfSpaces(entryText(tiff, entry)).substr(0, longestDate);
      std::replace(date.begin(), date.end(), ' ', '_');
      texts.date = date;
    }
  }
  return texts;
}

}  // namespace

bool buildExifName(const TiffHeader& tiff, RawFoundName& name) {
  const auto texts = cameraTexts(tiff);
  if (!texts || texts->date.empty()) return false;
  std::string make = texts->make;
  std::transform(make.begin(), make.end(), make.begin(), upper);
  std::string built;
  for (const std::string& part : {make, modelWithoutMake(make, texts->model), texts->date}) {
    if (part.empty()) continue;
    if (!built.empty()) built += ' ';
    built += part;
  }
  built += ".jpg";
  std::u16string wide;
  for (const char c : built) wide += widenWindows1250(static_cast<std::uint8_t>(c));
  name.assign(wide);
  return true;
}

}  // namespace orvicel
