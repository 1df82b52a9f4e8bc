#include "carving/dispatch/header_fields.h"

#include <algorithm>
#include <string_view>

#include "carving/types/type_indexes.h"

namespace orvicel {

namespace {

using namespace std::string_view_literals;

bool isOneOf(std::uint8_t byte, std::string_view set) { return set.find(static_cast<char>(byte)) != set.npos; }

// A dBASE table: version byte, date of the last update, and the type letters
// of the first two field descriptors.
bool isDbaseTable(RawUnitHead head) {
  constexpr std::string_view versions = "\x02\x03\x83\x30\x31\x32\x43\x63\x8B\xCB\xFB\xF5";
  constexpr std::string_view fieldTypes = "BCDNLMI+F0G@";
  return headU32<16>(head) == 0 && headU32<0>(head) != 0 && isOneOf(head[0], versions) && head[2] >= 1 &&
         head[2] <= 12 && head[3] >= 1 && head[3] <= 31 && isOneOf(head[43], fieldTypes) &&
         isOneOf(head[75], fieldTypes);
}

// Three 188-byte transport stream packets in a row.
bool isTransportStream(RawUnitHead head) { return head[0] == 'G' && head[188] == 'G' && head[376] == 'G'; }

bool isAllplanDrawing(RawUnitHead head) {
  return head[0] == 'R' && head[1] < 24 && head[2] < 24 &&
         ((head[4] == 0xF8 && head[5] == 0x7F) || head[5] == 0xFF || (head[5] == 0x40 && head[6] == 0x04));
}

bool isJanomeEmbroidery(RawUnitHead head) {
  if (headU32<4>(head) != 20 || headU32<0>(head) >= 4096) return false;
  return std::all_of(head.begin() + 8, head.begin() + 16, [](std::uint8_t byte) { return byte >= '0' && byte <= '9'; });
}

bool isSolidWorksDocument(RawUnitHead head) {
  constexpr std::string_view marker = "\x14\x00\x06\x00\x08"sv;
  const std::uint32_t first = headU32<0>(head);
  const std::uint32_t third = headU32<8>(head);
  if (headU32<4>(head) != 0x04000000 || first == 0 || first == 0xFFFFFFFF || third == 0 || third == 0xFFFFFFFF) {
    return false;
  }
  const auto area = head.subspan<12, 64>();
  return std::search(area.begin(), area.end(), marker.begin(), marker.end(),
                     [](std::uint8_t byte, char expected) { return byte == static_cast<std::uint8_t>(expected); }) !=
         area.end();
}

bool isRedRawVideo(RawUnitHead head) {
  const std::uint32_t boxSize = static_cast<std::uint32_t>(head[0]) << 24 | head[1] << 16 | head[2] << 8 | head[3];
  return (headHas<4, "RED2">(head) || headHas<4, "RED1">(head)) && boxSize <= 4096;
}

bool isBlackmagicRaw(RawUnitHead head) {
  return (headHas<4, "wide">(head) && headHas<12, "mdat">(head) && headU32<0>(head) == 0x08000000) ||
         (headHas<4, "mdat">(head) && headU32<0>(head) == 0x01000000);
}

// An ISO base media file's "ftyp" box, by its major brand and, for 3GPP, its
// first compatible brand.
RawTypeIndex fileTypeBrand(RawUnitHead head) {
  // Inside the functions only: the library is compiled as one unit, where a
  // directive at namespace scope would reach every file after this one.
  using namespace raw_type;
  if (headHas<8, "niko">(head)) return nev;
  if (headHas<8, "M4A ">(head)) return m4a;
  if (headHas<8, "f4v ">(head)) return f4v;
  if (headHas<8, "avif">(head)) return avif;
  if (headHas<8, "heic">(head)) return heic;
  if (headHas<8, "3g">(head) || headHas<20, "3g">(head)) return threeGp;
  if (headHas<8, "qt">(head)) return mov;
  if (headHas<8, "crx ">(head)) return headHas<69, "CR3_">(head) ? cr3 : crm;
  return mp4;
}

}  // namespace

RawTypeIndex detectByHeaderFields(RawUnitHead head) {
  using namespace raw_type;
  if (headHas<257, "ustar">(head)) return tar;
  if (isDbaseTable(head)) return dbf;
  if (isTransportStream(head)) return mts;
  if (isAllplanDrawing(head)) return ndw;
  if (isJanomeEmbroidery(head)) return jef;
  if (isSolidWorksDocument(head)) return solidWorksDocument;
  if (headU32<4>(head) == 0x10004047 && headU32<8>(head) == 0x11B00000) return m2ts;
  if (headHas<60, "BOOKMOBI">(head)) return azw3;
  if (headHas<4, "JXL ">(head)) return jxl;
  if (isRedRawVideo(head)) return r3d;
  if (isBlackmagicRaw(head)) return braw;
  if (headHas<4, "ftyp">(head)) return fileTypeBrand(head);
  if (headHas<4, "moov">(head)) return mov;
  if (headHas<7, "**ACE**">(head)) return ace;
  return noRawType;
}

}  // namespace orvicel
