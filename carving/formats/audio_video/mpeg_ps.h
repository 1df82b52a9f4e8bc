// MPEG program streams (VOB, MPG): packs, each a pack header followed by a
// system header and PES packets, ended by the program end code when the
// writer closed the stream.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

// The stream walked packet by packet from its first pack header (packs are
// of any length, so probing for pack headers at fixed steps would lose the
// end of streams whose packs are not all 2 KiB), until an element that no
// program stream holds or a pack whose clock goes back.
RawSize analyseMpegPs(RawAnalysis& analysis);

// A hit on a program end code (00 00 01 B9): end codes found at 64 KiB, then
// 2 KiB steps say how far the stream goes; its end is the first sequence
// end code (00 00 01 B7) in the last step, with a program end code right
// behind it, or else the next unit boundary. Streams rarely begin with an
// end code, so most such hits are refused.
RawSize analyseMpegPsEnd(RawAnalysis& analysis);

}  // namespace orvicel
