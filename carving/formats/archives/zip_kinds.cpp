/*
 * Tells a ZIP package's type from the first bytes of a package that starts in `unit`.
 * zipKindFromStart tries three tests in a fixed order, and the first match wins: a first member
 * name beginning "model", then the OpenDocument mimetype through openDocumentKind, then the
 * startMarkers table. zipKindSizedByEndRecord picks out, among the types these tests return, those
 * whose size comes from the end record.
 */
#include "carving/formats/archives/zip_kinds.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/archive_type_indexes.h"

namespace orvicel {

namespace {

using namespace std::string_view_literals;
using archive_bytes::containsWithin;
using archive_bytes::startsWith;

struct NamedKind {
  std::string_view text;
  RawTypeIndex type;
};

// Longer names first where one begins another ("text-template" before "text").
constexpr std::array openDocumentSubtypes{
    NamedKind{"text-template", raw_type::ott},
    NamedKind{"presentation-template", raw_type::otp},
    NamedKind{"spreadsheet-template", raw_type::ots},
    NamedKind{"image-template", raw_type::oti},
    NamedKind{"graphics-template", raw_type::otg},
    NamedKind{"formula-template", raw_type::otf},
    NamedKind{"chart-template", raw_type::otc},
    NamedKind{"text-master", raw_type::odm},
    NamedKind{"text-web", raw_type::oth},
    NamedKind{"text", raw_type::odt},
    NamedKind{"spreadsheet", raw_type::ods},
    NamedKind{"presentation", raw_type::odp},
    NamedKind{"chart", raw_type::odc},
    NamedKind{"database", raw_type::odb},
    NamedKind{"image", raw_type::odi},
    NamedKind{"graphics", raw_type::odg},
};

// A marker text searched within `window` bytes from `from`.
struct Marker {
  std::size_t from;
  std::size_t window;
  std::string_view text;
  RawTypeIndex type;
};

// Tested in order after the first member's name and the OpenDocument
// mimetype; the first marker found decides.
constexpr std::array startMarkers{
    Marker{0, 128, "[Active]"sv, raw_type::f3d},
    Marker{0, 256, ".cpg"sv, raw_type::shapefileZip},
    Marker{0, 256, "gis_"sv, raw_type::shapefileZip},
    Marker{0, 128, "PXR-USDC"sv, raw_type::usdz},
    Marker{0, 128, "Content/BinaryStylesheet"sv, raw_type::guitarPro},
    Marker{0, 96, "3dmodel.model"sv, raw_type::threeMf},
    Marker{0, 96, "3D/Textures"sv, raw_type::threeMf},
    Marker{16, 64, "vnd.makemusic"sv, raw_type::musx},
    Marker{16, 64, "/epu"sv, raw_type::epub},
    Marker{16, 128, "AndroidManifest.xml"sv, raw_type::apk},
    Marker{64, 384, ".nuspec"sv, raw_type::nupkg},
    Marker{64, 384, ".app/"sv, raw_type::ipa},
    Marker{0, 64, "META-INF/"sv, raw_type::jar},
    Marker{0, 512, ".class"sv, raw_type::jar},
    Marker{0, 64, "Metadata/Job_PT.xml"sv, raw_type::xps},
    Marker{32, 64, "sweethome"sv, raw_type::sh3d},
    Marker{32, 128, ".xfl"sv, raw_type::fla},
    Marker{0, 256, "corel.draw"sv, raw_type::cdr},
    Marker{0, 512, "Header/universalpositioningX"sv, raw_type::artx},
    Marker{32, 64, "-idml-"sv, raw_type::idml},
};

// A local file header is 30 bytes, so in a package starting at the unit the first member's name
// begins here.
constexpr std::size_t firstMemberName = 30;

}  // namespace

RawTypeIndex openDocumentKind(std::span<const std::uint8_t> unit) {
  constexpr std::string_view prefix = "opendocument.";
  const auto at = archive_bytes::findWithin(unit, 16, 256, prefix);
  if (!at) return noRawType;
  // The found offset counts from byte 16, so 16 is added back: a prefix found 22 bytes in puts the
  // subtype at 16 + 22 + 13 = 51.
  const std::size_t subtype = 16 + *at + prefix.size();
  for (const NamedKind& kind : openDocumentSubtypes) {
    if (startsWith(unit, subtype, kind.text)) return kind.type;
  }
  // A found prefix followed by no listed subtype is still taken as a text document.
  return raw_type::odt;
}

RawTypeIndex zipKindFromStart(std::span<const std::uint8_t> unit) {
  if (startsWith(unit, firstMemberName, "model")) return raw_type::adf;
  if (const RawTypeIndex kind = openDocumentKind(unit); kind != noRawType) return kind;
  // Order decides between overlapping markers: a package with "AndroidManifest.xml" after byte 16
  // and "META-INF/" near its start is typed apk, because the apk marker comes before the jar ones.
  for (const Marker& marker : startMarkers) {
    if (containsWithin(unit, marker.from, marker.window, marker.text)) return marker.type;
  }
  return noRawType;
}

bool zipKindSizedByEndRecord(RawTypeIndex kind) {
  switch (kind) {
    case raw_type::adf:
    case raw_type::f3d:
    case raw_type::guitarPro:
    case raw_type::threeMf:
      return true;
    default:
      // Every OpenDocument type in the table counts, including the odt fallback, so a row added to
      // openDocumentSubtypes is sized by its end record too.
      return std::any_of(openDocumentSubtypes.begin(), openDocumentSubtypes.end(),
                         [kind](const NamedKind& named) { return named.type == kind; });
  }
}

}  // namespace orvicel
