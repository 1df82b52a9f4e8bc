// The RIFF family: WAV sound, AVI movies and CDXA (Video CD) tracks, each one
// RIFF chunk whose little-endian size at offset 4 covers the whole file.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyseWav(RawAnalysis& analysis);
// An AVI past 1 GiB goes on in further RIFF chunks of form "AVIX"; they
// belong to the movie.
RawSize analyseAvi(RawAnalysis& analysis);
RawSize analyseCdxa(RawAnalysis& analysis);

}  // namespace orvicel
