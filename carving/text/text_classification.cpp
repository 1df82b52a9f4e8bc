/*
 * Chooses a kind for a text's first unit. classifyEightBitText tests a few fixed openings, then
 * word-based tests in a fixed order, and falls back to the kind the first bytes suggest;
 * classifyUtf16Text looks only at a UTF-16 opening. Each word test sees a prefix of the unit cut
 * by firstBytes to the length it needs. Openings that mark binary formats get no kind at all.
 */
#include "carving/text/text_classification.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "carving/text/text_kind_indexes.h"
#include "carving/text/text_search.h"

namespace orvicel {
namespace {

using namespace std::string_view_literals;
namespace type = raw_type;

// Never cuts past the unit: a count larger than the unit gives the whole unit.
TextBytes firstBytes(TextBytes unit, std::size_t count) { return unit.first(std::min(count, unit.size())); }

// A file's first bytes name some kinds; a first rule whose opening bytes
// match but whose second condition fails leaves plain text.
RawTypeIndex kindFromFirstBytes(TextBytes unit) {
  // A matching opening without its confirming bytes gives eightBitText rather than a wrong kind:
  // "#!/b" without "bin/" at byte 3 stays plain text.
  const auto either = [](bool confirmed, RawTypeIndex kind) { return confirmed ? kind : type::eightBitText; };
  if (beginsWith(unit, "#!/b")) return either(bytesAt(unit, 3, "bin/"), type::sh);
  if (beginsJsonObject(unit)) return type::json;
  if (beginsWith(unit, "QklF")) return either(bytesAt(unit, 4, "MQ"), type::electrum);
  if (beginsWith(unit, "HIERARCH")) {
    // After "HIERARCH" in bytes 0 to 7, byte 8 is "Y" and a CR, LF or CR LF line break follows,
    // then "RO" or "R".
    return either(bytesAt(unit, 8, "Y\nRO") || bytesAt(unit, 8, "Y\rRO") || bytesAt(unit, 8, "Y\r\nR"), type::bvh);
  }
  // Together the two tests fix bytes 2 to 5 and 7 to 10, leaving byte 6 free.
  if (bytesAt(unit, 7, "CARD")) return either(bytesAt(unit, 2, "GIN:"), type::vcf);
  if (bytesAt(unit, 8, "tle\"")) return either(beginsWith(unit, "{\r\n "), type::tscproj);
  if (bytesAt(unit, 5, "SECT")) return either(beginsWith(unit, "  0\r"), type::dxf);
  // Reads bytes 0 and 5, which the unit's 512-byte minimum keeps in range: the opening is ";", "
  // FBX", then a space.
  if (bytesAt(unit, 1, " FBX")) return either(unit[0] == ';' && unit[5] == ' ', type::fbx);
  if (beginsWith(unit, "xof ")) return either(bytesAt(unit, 8, "txt "), type::directX);
  if (beginsWith(unit, "//Maya A")) return type::ma;
  if (beginsWith(unit, "\\doc")) return either(bytesAt(unit, 10, "lass"), type::tex);
  if (bytesAt(unit, 11, "IGES")) return type::igs;
  if (beginsWith(unit, "ISO-10303-21;")) return type::step;
  if (beginsWith(unit, "#VRML V")) return type::wrl;
  if (beginsWith(unit, "# ")) return either(bytesAt(unit, 2, "Max2") || bytesAt(unit, 2, "3ds "), type::obj);
  return type::eightBitText;
}

// Tests run in order and the first match wins; each reads at most 192 bytes, and an XML text that
// none matches stays xml.
RawTypeIndex refinedXmlKind(TextBytes unit) {
  if (isGpxText(firstBytes(unit, 128))) return type::gpx;
  if (isGmlText(firstBytes(unit, 128))) return type::gml;
  if (isContactXmlText(firstBytes(unit, 128)) || isXibText(firstBytes(unit, 144))) return type::xib;
  if (isWsdlText(firstBytes(unit, 144))) return type::wsdl;
  if (isPlistText(firstBytes(unit, 144))) return type::plist;
  if (isColladaText(firstBytes(unit, 128))) return type::dae;
  if (isCult3dText(firstBytes(unit, 192))) return type::cd;
  return type::xml;
}

// Kinds told by their words, in the order that settles texts matching
// several (an HTML page quoting SQL is a page; a C file is C, not CSV).
std::optional<TextKind> kindFromWords(TextBytes unit, std::size_t run) {
  if (isSqlText(unit)) return TextKind{type::sql};
  if (isPhpText(firstBytes(unit, 32))) return TextKind{type::php};
  if (isHtmlText(firstBytes(unit, 32))) return TextKind{type::html, TextNameSource::htmlTitle};
  if (isRdfText(firstBytes(unit, 96))) return TextKind{type::rdf};
  if (isSvgText(firstBytes(unit, 96))) return TextKind{type::svg};
  if (isVcprojText(firstBytes(unit, 96))) return TextKind{type::vcproj, TextNameSource::vcprojProject};
  // The project and workspace tests run only when the text run is longer than 10 bytes.
  if (run > 10) {
    if (isSlnText(firstBytes(unit, 96))) return TextKind{type::sln, TextNameSource::slnProject};
    if (isDswText(firstBytes(unit, 96))) return TextKind{type::dsw, TextNameSource::dswWorkspace};
    if (isDspText(firstBytes(unit, 96))) return TextKind{type::dsp, TextNameSource::dspProject};
  }
  if (isXmlText(firstBytes(unit, 96))) return TextKind{refinedXmlKind(unit)};
  if (isBatchText(firstBytes(unit, 96))) return TextKind{type::bat};
  if (isMhtText(firstBytes(unit, 256))) return TextKind{type::mht};
  if (isMailText(unit)) return TextKind{type::eml, TextNameSource::mailSubject};
  // A C text becomes C++ when it holds "stdafx.h", the word "class" or ".cpp ".
  if (isCText(unit)) {
    const bool cpp = hasWord(unit, "stdafx.h") || hasWord(unit, "class") || hasWord(unit, ".cpp ");
    return TextKind{cpp ? type::cpp : type::c};
  }
  // Leaves the unit's last 64 bytes out of the script test.
  if (isJsText(firstBytes(unit, unit.size() - 64))) return TextKind{type::js};
  if (isCSharpText(unit)) return TextKind{type::cs};
  if (isPascalText(unit)) return TextKind{type::pas};
  if (beginsWith(unit, "LWSC\r\n")) return TextKind{type::lws};
  if (beginsWith(unit, "\xEF\xBB\xBF<xml")) return TextKind{type::xml};
  if (beginsWith(unit, "<x:xmpmeta")) return TextKind{type::xmp};
  if (isPerlText(unit)) return TextKind{type::pl};
  if (isCobolText(unit)) return TextKind{type::cob};
  if (isPythonText(unit)) return TextKind{type::py};
  if (isCsvText(unit)) return TextKind{type::csv, TextNameSource::csvHeader};
  return std::nullopt;
}

}  // namespace

std::optional<TextKind> classifyEightBitText(TextBytes unit, std::size_t run) {
  // Computed first but used only as the fallback: the fixed openings below and every word test
  // take precedence over it.
  const RawTypeIndex candidate = kindFromFirstBytes(unit);
  if (beginsWith(unit, "solid ")) return TextKind{type::stlText};
  // A PDF or a volume's file record gets no kind even though its opening bytes are text.
  if (beginsWith(unit, "%PDF") || beginsWith(unit, "FILE0") || beginsWith(unit, "FILE*")) return std::nullopt;
  if (beginsWith(unit, "data list list")) return TextKind{type::sps};
  if (beginsWith(unit, "{\\rtf")) return TextKind{type::rtf};
  if (beginsWith(unit, "REGEDIT") || beginsWith(unit, "Windows Registry Editor")) return TextKind{type::reg};
  return kindFromWords(unit, run).value_or(TextKind{candidate});
}

namespace {

// A page saved as UTF-16 opens, after its byte-order mark and blanks, with
// "<!DOCTYPE html" or "<html" in either case.
bool isUtf16HtmlStart(TextBytes unit) {
  std::string opening;
  // Starts past an FF FE byte-order mark, reads each two-byte unit whose high byte is zero, skips
  // blanks before the first character and stops at 14 characters, the length of "<!doctype html".
  for (std::size_t at = unit.size() >= 2 && unit[0] == 0xFF && unit[1] == 0xFE ? 2 : 0; at + 1 < unit.size() && opening.size() < 14; at += 2) {
    const std::uint8_t low = unit[at];
    if (unit[at + 1] != 0) break;
    if (opening.empty() && (low == ' ' || low == '\t' || low == '\r' || low == '\n')) continue;
    // Lowers A to Z by adding 32, so "<HTML" and "<!DOCTYPE HTML" match too; a unit with a
    // non-zero high byte ended the opening above.
    opening.push_back(static_cast<char>(low >= 'A' && low <= 'Z' ? low + 32 : low));
  }
  return opening.starts_with("<html") || opening.starts_with("<!doctype html");
}

}  // namespace

RawTypeIndex classifyUtf16Text(TextBytes unit) {
  // Both openings are little-endian UTF-16 after the FF FE mark, "Windows Registr" and "<?xml".
  if (beginsWith(unit, "\xFF\xFEW\0i\0n\0d\0o\0w\0s\0 \0R\0e\0g\0i\0s\0t\0r\0"sv)) return type::reg;
  if (beginsWith(unit, "\xFF\xFE<\0?\0x\0m\0l\0"sv)) return type::xml;
  if (isUtf16HtmlStart(unit)) return type::html;
  return type::utf16Text;
}

}  // namespace orvicel
