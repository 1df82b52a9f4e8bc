/*
 * Maps a file name's extension to the OrderCheck of its format. A fixed table pairs each extension
 * with a check built by one of a few helpers, which fill in the strength, the continuation test,
 * the end mark, the content continuity and whether the format ends itself. orderCheckFor takes the
 * text after the last dot and compares it with each row, ignoring ASCII case, and returns the
 * first match. A name with no dot, or with an extension no row lists, gets a default OrderCheck:
 * its check is null and its strength is none.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "recovery/reassembly/content_continuity.h"
#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_check.h"

namespace orvicel {
namespace {

// One table row: an extension, all lowercase, and the check that names with it get.
struct CheckRow {
  std::u16string_view extension;
  OrderCheck check;
};

// With fromEnd 2 the mark is the file's last two bytes. pngEnd, with fromEnd 8, is the IEND type
// and its CRC, and zipEnd, with fromEnd 22, starts the 22-byte end record that closes a ZIP
// archive with no comment.
constexpr std::array<std::uint8_t, 2> jpegEnd = {0xFF, 0xD9};
constexpr std::array<std::uint8_t, 8> pngEnd = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
// The end record of an archive without a comment.
constexpr std::array<std::uint8_t, 4> zipEnd = {'P', 'K', 0x05, 0x06};

// No continuation test, no end mark and endsItself false, so a carved file of these formats (MP4,
// MPEG audio, AVI, PDF) is never searched by saveCarved.
constexpr OrderCheck structural(OrderCheckFunction f) { return {f, CheckStrength::structural, nullptr, {}, nullptr, false}; }
// Text formats also get mayContinueText, so only clusters that pass it are tried as a file's
// middle.
constexpr OrderCheck weak(OrderCheckFunction f) { return {f, CheckStrength::weak, mayContinueText, {}, nullptr, false}; }
// Takes its continuity pointer from jpegContinuity(); it is the only check here with one.
OrderCheck jpegCheck() { return {checkJpegOrder, CheckStrength::structural, mayContinueJpeg, {jpegEnd, 2}, &jpegContinuity(), true}; }
constexpr OrderCheck pngCheck() { return {checkPngOrder, CheckStrength::structural, nullptr, {pngEnd, 8}, nullptr, true}; }
constexpr OrderCheck oggCheck() { return {checkOggOrder, CheckStrength::structural, nullptr, {}, nullptr, true}; }
constexpr OrderCheck zipCheck() { return {checkZipOrder, CheckStrength::structural, nullptr, {zipEnd, 22}, nullptr, true}; }

// Formats not named here (BMP, WAV and other raw data among them) have
// nothing to check: the claims of other entries decide their order.
const std::array checkRows = {
    CheckRow{u"jpg", jpegCheck()},   CheckRow{u"jpeg", jpegCheck()},
    CheckRow{u"jpe", jpegCheck()},   CheckRow{u"jfif", jpegCheck()},
    CheckRow{u"png", pngCheck()},    CheckRow{u"zip", zipCheck()},
    CheckRow{u"docx", zipCheck()},   CheckRow{u"xlsx", zipCheck()},
    CheckRow{u"pptx", zipCheck()},   CheckRow{u"odt", zipCheck()},
    CheckRow{u"ods", zipCheck()},    CheckRow{u"odp", zipCheck()},
    CheckRow{u"jar", zipCheck()},    CheckRow{u"apk", zipCheck()},
    CheckRow{u"epub", zipCheck()},   CheckRow{u"mp4", structural(checkMp4Order)},
    CheckRow{u"m4v", structural(checkMp4Order)},    CheckRow{u"mov", structural(checkMp4Order)},
    CheckRow{u"3gp", structural(checkMp4Order)},    CheckRow{u"m4a", structural(checkMp4Order)},
    CheckRow{u"ogg", oggCheck()},    CheckRow{u"oga", oggCheck()},
    CheckRow{u"ogv", oggCheck()},    CheckRow{u"opus", oggCheck()},
    CheckRow{u"mp3", structural(checkMpegAudioOrder)}, CheckRow{u"mp2", structural(checkMpegAudioOrder)},
    CheckRow{u"avi", structural(checkAviOrder)},    CheckRow{u"pdf", structural(checkPdfOrder)},
    CheckRow{u"txt", weak(checkTextOrder)},         CheckRow{u"csv", weak(checkTextOrder)},
    CheckRow{u"log", weak(checkTextOrder)},         CheckRow{u"htm", weak(checkTextOrder)},
    CheckRow{u"html", weak(checkTextOrder)},        CheckRow{u"xml", weak(checkTextOrder)},
    CheckRow{u"ini", weak(checkTextOrder)},         CheckRow{u"json", weak(checkTextOrder)},
    CheckRow{u"md", weak(checkTextOrder)},          CheckRow{u"c", weak(checkTextOrder)},
    CheckRow{u"cpp", weak(checkTextOrder)},         CheckRow{u"h", weak(checkTextOrder)},
    CheckRow{u"py", weak(checkTextOrder)},          CheckRow{u"rtf", weak(checkTextOrder)},
};

// Folds only ASCII A–Z. The rows hold lowercase extensions, so only the name's side is lowered.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

OrderCheck orderCheckFor(std::u16string_view fileName) {
  // The last dot decides, so "photo.backup.jpg" gives "jpg". A name ending in a dot gives an empty
  // extension, which no row matches.
  const std::size_t dot = fileName.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  const std::u16string_view extension = fileName.substr(dot + 1);
  for (const CheckRow& row : checkRows) {
    if (row.extension.size() == extension.size() &&
        std::equal(extension.begin(), extension.end(), row.extension.begin(), [](char16_t a, char16_t b) { return lower(a) == b; })) {
      return row.check;
    }
  }
  return {};
}

}  // namespace orvicel
