// Where a PDF's end mark lies: the first "%EOF" from a place in the file on,
// or the first long zero run (free space behind a file that lost its mark).
#pragma once

#include <cstdint>

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

struct PdfSearchEnd {
  enum Kind { endMark, zeroRun, limit, readFailed } kind;
  std::uint64_t position;  // from the hit's start: after the mark, at the last file byte + 1, or reached
};

// Searches from `start` (counted from the hit) on, as findPdfEof sees the
// bytes: in passes of 0x80400 bytes, each beginning 2,048 bytes before the
// last one ended, so that a mark or a zero run across two passes is seen
// whole. `searched` counts the bytes passed over by the calls of one
// analysis; a search that has passed 10 MiB ends with `limit`, as does one
// that runs out of the analysis's steps (one per pass).
PdfSearchEnd searchPdfEnd(RawAnalysis& analysis, std::uint64_t start, std::uint64_t& searched);

}  // namespace orvicel
