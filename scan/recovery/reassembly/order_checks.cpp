/*
 * Picks the order check used when reassembling a file, judged from the extension of its name. A
 * fixed table pairs each extension with a check function, a strength and, for JPEG and text, a
 * continuation test. orderCheckFor takes the text after the last dot and compares it with the
 * table's rows without regard to ASCII case. It returns the first matching row's check, or a
 * default-constructed OrderCheck when there is no dot or no row matches.
 */
#include <algorithm>
#include <array>
#include <string_view>

#include "scan/recovery/reassembly/format_order_checks.h"
#include "scan/recovery/reassembly/order_check.h"

namespace orvicel {
namespace {

// One table row. The extension is kept lowercase and without its dot, because the lookup lowers
// only the file name's side.
struct CheckRow {
  std::u16string_view extension;
  OrderCheck check;
};

// Structural checks name no continuation test, so the third member of OrderCheck keeps its
// default.
constexpr OrderCheck structural(OrderCheckFunction f) { return {f, CheckStrength::structural}; }
// Every text extension in the table shares this weak strength and the mayContinueText continuation
// test.
constexpr OrderCheck weak(OrderCheckFunction f) { return {f, CheckStrength::weak, mayContinueText}; }
// JPEG is the only structural format here that also carries a continuation test.
constexpr OrderCheck jpegCheck() { return {checkJpegOrder, CheckStrength::structural, mayContinueJpeg}; }

// Formats not named here (BMP, WAV and other raw data among them) have
// nothing to check: the claims of other entries decide their order.
constexpr std::array checkRows = {
    CheckRow{u"jpg", jpegCheck()},   CheckRow{u"jpeg", jpegCheck()},
    CheckRow{u"jpe", jpegCheck()},   CheckRow{u"jfif", jpegCheck()},
    CheckRow{u"png", structural(checkPngOrder)},    CheckRow{u"zip", structural(checkZipOrder)},
    CheckRow{u"docx", structural(checkZipOrder)},   CheckRow{u"xlsx", structural(checkZipOrder)},
    CheckRow{u"pptx", structural(checkZipOrder)},   CheckRow{u"odt", structural(checkZipOrder)},
    CheckRow{u"ods", structural(checkZipOrder)},    CheckRow{u"odp", structural(checkZipOrder)},
    CheckRow{u"jar", structural(checkZipOrder)},    CheckRow{u"apk", structural(checkZipOrder)},
    CheckRow{u"epub", structural(checkZipOrder)},   CheckRow{u"mp4", structural(checkMp4Order)},
    CheckRow{u"m4v", structural(checkMp4Order)},    CheckRow{u"mov", structural(checkMp4Order)},
    CheckRow{u"3gp", structural(checkMp4Order)},    CheckRow{u"m4a", structural(checkMp4Order)},
    CheckRow{u"ogg", structural(checkOggOrder)},    CheckRow{u"oga", structural(checkOggOrder)},
    CheckRow{u"ogv", structural(checkOggOrder)},    CheckRow{u"opus", structural(checkOggOrder)},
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

// Lowers only A to Z, so u"JPG" matches the row u"jpg", while any other unit, non-ASCII ones
// included, is compared unchanged.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

}  // namespace

OrderCheck orderCheckFor(std::u16string_view fileName) {
  // The last dot decides: "photo.backup.JPG" yields "JPG", while "archive.tar.gz" yields "gz",
  // which has no row and so gets the empty check.
  const std::size_t dot = fileName.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  const std::u16string_view extension = fileName.substr(dot + 1);
  for (const CheckRow& row : checkRows) {
    // Lengths are compared first, because std::equal walks the row only for the extension's length
    // and must not read past a shorter row. A name ending in a dot gives an empty extension, which
    // matches no row.
    if (row.extension.size() == extension.size() &&
        std::equal(extension.begin(), extension.end(), row.extension.begin(), [](char16_t a, char16_t b) { return lower(a) == b; })) {
      return row.check;
    }
  }
  return {};
}

}  // namespace orvicel
