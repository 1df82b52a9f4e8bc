// Catalogue positions of the types that the archive analysers refine a hit
// to: the kinds of ZIP packages and of compound files.
#pragma once

#include "carving/types/type_indexes.h"

namespace orvicel::raw_type {

// These values index the catalogue (findRawType, the per-type bitset), so each must stay below
// rawTypeCount. The numbers are not contiguous, so a new one cannot be found by counting on from a
// neighbour.
inline constexpr RawTypeIndex odt = 85;
inline constexpr RawTypeIndex ods = 86;
inline constexpr RawTypeIndex fla = 87;
inline constexpr RawTypeIndex idml = 88;
inline constexpr RawTypeIndex artx = 89;
inline constexpr RawTypeIndex uleadDat = 90;
inline constexpr RawTypeIndex thumbsDb = 91;
inline constexpr RawTypeIndex ilg = 92;
inline constexpr RawTypeIndex msi = 93;
inline constexpr RawTypeIndex vsd = 94;
inline constexpr RawTypeIndex max3ds = 95;
inline constexpr RawTypeIndex mdb = 96;
// xls, ppt and doc are reached both from a compound file's first-sector word and from its stream
// names.
inline constexpr RawTypeIndex xls = 97;
inline constexpr RawTypeIndex ppt = 98;
inline constexpr RawTypeIndex doc = 99;
inline constexpr RawTypeIndex xlsx = 100;
inline constexpr RawTypeIndex pptx = 101;
inline constexpr RawTypeIndex docx = 102;
inline constexpr RawTypeIndex jar = 103;
inline constexpr RawTypeIndex xps = 104;
// A compound-file hit refined to ics is then named from the directory's ".ICS" path.
inline constexpr RawTypeIndex ics = 157;
inline constexpr RawTypeIndex exb = 158;
// A compound-file hit refined to sldxxx keeps that type unless the directory holds a ".SLDPRT" or
// ".SLDASM" path, which turns it into sldprt or sldasm.
inline constexpr RawTypeIndex sldxxx = 160;
inline constexpr RawTypeIndex sldprt = 161;
inline constexpr RawTypeIndex sldasm = 162;
inline constexpr RawTypeIndex rvt = 163;
inline constexpr RawTypeIndex kmz = 174;
inline constexpr RawTypeIndex sh3d = 178;
inline constexpr RawTypeIndex threeMf = 180;
inline constexpr RawTypeIndex adf = 191;
inline constexpr RawTypeIndex musx = 192;
inline constexpr RawTypeIndex emb = 208;
inline constexpr RawTypeIndex guitarPro = 216;
inline constexpr RawTypeIndex f3d = 217;
inline constexpr RawTypeIndex usdz = 225;
inline constexpr RawTypeIndex epub = 233;
inline constexpr RawTypeIndex apk = 240;
inline constexpr RawTypeIndex lottie = 248;
inline constexpr RawTypeIndex odp = 253;
inline constexpr RawTypeIndex ott = 257;
inline constexpr RawTypeIndex ots = 258;
inline constexpr RawTypeIndex otp = 259;
inline constexpr RawTypeIndex oti = 260;
inline constexpr RawTypeIndex oth = 261;
inline constexpr RawTypeIndex otg = 262;
inline constexpr RawTypeIndex otf = 263;
inline constexpr RawTypeIndex odb = 264;
inline constexpr RawTypeIndex otc = 265;
inline constexpr RawTypeIndex odc = 266;
inline constexpr RawTypeIndex odm = 267;
inline constexpr RawTypeIndex odi = 268;
inline constexpr RawTypeIndex odg = 269;
inline constexpr RawTypeIndex xpi = 270;
inline constexpr RawTypeIndex nupkg = 271;
inline constexpr RawTypeIndex ipa = 272;
inline constexpr RawTypeIndex shapefileZip = 275;

}  // namespace orvicel::raw_type
