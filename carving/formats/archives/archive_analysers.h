// The size analysers of the archive formats whose headers or block chains
// tell their length: RAR (4 and 5), 7z, CAB, ACE, TAR, ISO 9660, CHM and the
// Outlook mail stores.
#pragma once

#include <cstdint>
#include <span>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// RAR: walks the block chain to the end-of-archive block (included).
RawSize analyseRar(RawAnalysis& analysis);

// 7z: the start header's next-header offset and size.
RawSize analyse7z(RawAnalysis& analysis);

// CAB: the cabinet size in its header.
RawSize analyseCab(RawAnalysis& analysis);

// ACE: walks the file headers behind the archive header.
RawSize analyseAce(RawAnalysis& analysis);

// TAR: walks the ustar headers to the end-of-archive blocks; named after
// the first member's top folder.
RawSize analyseTar(RawAnalysis& analysis);

// ISO 9660, hit at its primary volume descriptor (32 KiB into the image):
// the volume's size, named after its volume identifier.
RawSize analyseIso(RawAnalysis& analysis);
// Where an image starts before its primary volume descriptor.
inline constexpr std::uint64_t isoDescriptorOffset = 32'768;

// CHM: the pre-check of its two header GUIDs and the file length that its
// first header section holds.
bool isChmHeader(std::span<const std::uint8_t> unit);
RawSize analyseChm(RawAnalysis& analysis);

// Outlook Express mail folders and Outlook stores: sizes from their headers.
RawSize analyseDbx(RawAnalysis& analysis);
RawSize analysePst(RawAnalysis& analysis);

}  // namespace orvicel
