#include "carving/formats/pictures/camera_raw_kind.h"

#include <array>
#include <string_view>

#include "carving/dispatch/unit_head.h"
#include "carving/formats/byte_fields.h"
#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

namespace camera = raw_type;

constexpr std::uint16_t tiffMakeTag = 0x10F;
constexpr std::uint16_t tiffModelTag = 0x110;
constexpr std::uint16_t previewOffsetTag = 0x201;
constexpr std::uint16_t previewLengthTag = 0x202;
constexpr std::uint16_t xmpTag = 0x2BC;
constexpr std::uint16_t exifDirectoryTag = 0x8769;
constexpr std::uint16_t dngVersionTag = 0xC612;

// Values are followed only this far into the header: the tags a camera
// writes sit near its start.
constexpr std::uint32_t farthestValue = 0x20000;
// The maker is told by the first bytes of its Make text; a model shows in
// the texts right behind it.
constexpr std::uint32_t makerBytes = 16;
constexpr std::uint32_t modelBytes = 64;
constexpr std::uint32_t panasonicModelBytes = 32;
constexpr std::uint32_t xmpBytes = 4'096;

// The bytes an entry's value starts with: inside the entry when they fit
// its four bytes, else at the offset it holds.
std::span<const std::uint8_t> valueBytes(const TiffHeader& tiff, const TiffEntry& entry, std::uint32_t length) {
  if (entry.count <= 4) return tiff.slice(entry.position + 8, std::min<std::uint32_t>(length, 4));
  if (entry.value >= farthestValue) return {};
  return tiff.slice(entry.value, length);
}

bool has(std::span<const std::uint8_t> text, std::string_view lowerCaseWord) {
  return containsNoCase(text, lowerCaseWord);
}

bool isDigitFrom(std::uint8_t byte, char lowest) { return byte >= static_cast<std::uint8_t>(lowest) && byte <= '9'; }

// Panasonic's LX compacts write RW2; so do the DMC bodies. "-LX3" to
// "-LX9", and "-LX10" on, count; "-LX1" and "-LX2" do not.
bool isPanasonicRw2(std::span<const std::uint8_t> text) {
  if (has(text, "dmc")) return true;
  for (std::size_t i = 0; i + 3 < text.size(); ++i) {
    if (text[i] != '-' || (text[i + 1] | 0x20) != 'l' || (text[i + 2] | 0x20) != 'x') continue;
    const std::uint8_t digit = text[i + 3];
    if (isDigitFrom(digit, '3')) return true;
    if ((digit == '1' || digit == '2') && i + 4 < text.size() && isDigitFrom(text[i + 4], '0')) return true;
  }
  return false;
}

RawTypeIndex sonyKind(std::span<const std::uint8_t> model, RawTypeIndex otherwise) {
  if (has(model, "f828")) return camera::srf;
  if (has(model, "r1")) return camera::sr2;
  return otherwise;
}

RawTypeIndex kodakKind(std::span<const std::uint8_t> model) {
  if (has(model, "dc25")) return camera::k25;
  if (has(model, "dc40") || has(model, "dc50") || has(model, "p850")) return camera::kdc;
  if (has(model, "dsc")) return camera::dcr;
  return camera::kdc;
}

// The type by the maker's name, from the Make text (`maker`) and the bytes
// behind its start that hold the model (`around`, `near`).
std::optional<RawTypeIndex> makerKind(const TiffHeader& tiff, const TiffEntry& make) {
  const auto maker = valueBytes(tiff, make, std::min(make.count, makerBytes));
  const auto around = valueBytes(tiff, make, modelBytes);
  if (has(maker, "nikon")) return has(around, "coolpix") ? camera::nrw : camera::nef;
  if (has(maker, "olympus")) return camera::orf;
  if (has(maker, "sony")) return sonyKind(around, camera::arw);
  if (has(maker, "canon")) return camera::cr2;
  if (has(maker, "epson")) return camera::erf;
  if (has(maker, "hasselblad")) return camera::threeFr;
  if (has(maker, "kodak")) return kodakKind(around);
  if (has(maker, "leica")) return camera::dng;
  if (has(maker, "mamiya")) return camera::mef;
  if (has(maker, "panasonic")) {
    return isPanasonicRw2(valueBytes(tiff, make, panasonicModelBytes)) ? camera::rw2 : camera::cameraRaw;
  }
  if (has(maker, "pentax")) return camera::pef;
  if (has(maker, "samsung")) return camera::srw;
  if (has(maker, "gopro")) return camera::goProRaw;
  return std::nullopt;
}

void takePreviewTag(const TiffEntry& entry, JpegPreview& preview) {
  if (entry.tag == previewOffsetTag) preview.offset = entry.value;
  if (entry.tag == previewLengthTag) preview.length = entry.value;
}

}  // namespace

std::optional<CameraRawKind> cameraRawKind(const TiffHeader& tiff) {
  CameraRawKind kind{camera::tiffPhoto, {}};
  if (hasTextAt(tiff.bytes(), 6, "HEAPCCDR")) return CameraRawKind{camera::crw, {}};
  const auto directory = tiff.directory(tiff.statedFirstDirectory());
  if (!directory) return std::nullopt;
  bool makerDecided = false;
  bool dng = false;
  std::span<const std::uint8_t> maker;
  for (const TiffEntry& entry : directory->list()) {
    takePreviewTag(entry, kind.preview);
    switch (entry.tag) {
      case tiffMakeTag:
        maker = valueBytes(tiff, entry, std::min(entry.count, makerBytes));
        if (const auto byMaker = makerKind(tiff, entry); byMaker && !makerDecided) {
          kind.type = *byMaker;
          makerDecided = true;
        }
        break;
      case tiffModelTag:
        if (has(maker, "sony")) kind.type = sonyKind(valueBytes(tiff, entry, modelBytes), kind.type);
        break;
      case xmpTag:
        if (has(valueBytes(tiff, entry, xmpBytes), "leaf")) kind.type = camera::mos;
        break;
      case dngVersionTag:
        dng = true;
        break;
      default:
        break;
    }
  }
  if (dng) kind.type = camera::dng;
  return kind;
}

std::optional<JpegPreview> exifThumbnailLocation(const TiffHeader& tiff) {
  const auto first = tiff.directory(tiff.firstDirectory());
  if (!first) return std::nullopt;
  JpegPreview preview;
  std::uint32_t exifDirectory = 0;
  for (const TiffEntry& entry : first->list()) {
    takePreviewTag(entry, preview);
    if (entry.tag == exifDirectoryTag) exifDirectory = entry.value;
  }
  for (const std::uint32_t offset : {exifDirectory, first->next}) {
    if (offset == 0) continue;
    if (const auto more = tiff.directory(offset)) {
      for (const TiffEntry& entry : more->list()) takePreviewTag(entry, preview);
    }
  }
  return preview;
}

}  // namespace orvicel
