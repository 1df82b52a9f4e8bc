// 3D scenes built of nested chunks: 3D Studio's main chunk, LightWave's IFF
// form, Blender's block list. Each ends where its outer chunk or its end
// block says; a walk that finds the chunks inside tiling that extent
// exactly marks the size as checked.
#pragma once

#include "carving/analysis/analyser_contract.h"

namespace orvicel {

RawSize analyse3ds(RawAnalysis& analysis);
RawSize analyseLwo(RawAnalysis& analysis);
RawSize analyseBlend(RawAnalysis& analysis);

}  // namespace orvicel
