// Catalogue positions of the text kinds the text detection reports.
#pragma once

#include "carving/types/type_indexes.h"

namespace orvicel::raw_type {

// These values are positions, not a sequence: they leave gaps, and no two names here share a
// value.
inline constexpr RawTypeIndex lws = 83;
inline constexpr RawTypeIndex sps = 84;
inline constexpr RawTypeIndex cs = 105;
inline constexpr RawTypeIndex js = 106;
inline constexpr RawTypeIndex pas = 107;
inline constexpr RawTypeIndex c = 108;
inline constexpr RawTypeIndex cpp = 109;
inline constexpr RawTypeIndex mht = 110;
inline constexpr RawTypeIndex xib = 111;
inline constexpr RawTypeIndex plist = 112;
inline constexpr RawTypeIndex wsdl = 113;
inline constexpr RawTypeIndex rdf = 114;
inline constexpr RawTypeIndex dsp = 115;
inline constexpr RawTypeIndex dsw = 116;
inline constexpr RawTypeIndex sln = 117;
inline constexpr RawTypeIndex vcproj = 118;
inline constexpr RawTypeIndex svg = 119;
inline constexpr RawTypeIndex php = 120;
inline constexpr RawTypeIndex html = 121;
inline constexpr RawTypeIndex xmp = 122;
inline constexpr RawTypeIndex xml = 123;
inline constexpr RawTypeIndex eml = 124;
inline constexpr RawTypeIndex rtf = 125;
inline constexpr RawTypeIndex bat = 126;
inline constexpr RawTypeIndex reg = 127;
// utf16Text and eightBitText close the unbroken run that starts at 105. The positions from 166 on
// are sparse.
inline constexpr RawTypeIndex utf16Text = 128;
inline constexpr RawTypeIndex eightBitText = 129;
inline constexpr RawTypeIndex obj = 166;
inline constexpr RawTypeIndex dxf = 170;
inline constexpr RawTypeIndex dae = 171;
inline constexpr RawTypeIndex cd = 172;
inline constexpr RawTypeIndex directX = 173;
inline constexpr RawTypeIndex wrl = 176;
inline constexpr RawTypeIndex stlText = 179;
inline constexpr RawTypeIndex ma = 181;
inline constexpr RawTypeIndex step = 184;
inline constexpr RawTypeIndex igs = 185;
inline constexpr RawTypeIndex tex = 187;
inline constexpr RawTypeIndex tscproj = 195;
inline constexpr RawTypeIndex vcf = 202;
inline constexpr RawTypeIndex bvh = 224;
inline constexpr RawTypeIndex csv = 235;
inline constexpr RawTypeIndex py = 237;
inline constexpr RawTypeIndex cob = 238;
inline constexpr RawTypeIndex pl = 239;
inline constexpr RawTypeIndex electrum = 243;
inline constexpr RawTypeIndex json = 246;
inline constexpr RawTypeIndex sh = 255;
inline constexpr RawTypeIndex gpx = 256;
inline constexpr RawTypeIndex gml = 273;
inline constexpr RawTypeIndex sql = 274;

}  // namespace orvicel::raw_type
