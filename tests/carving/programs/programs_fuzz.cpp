// Every program, document and 3D analyser on any bytes, as the fuzzing rule
// of the size analysers says.
#include <cstddef>
#include <cstdint>

#include "carving/formats/documents/after_effects.h"
#include "carving/formats/documents/dbase_table.h"
#include "carving/formats/documents/header_sizes.h"
#include "carving/formats/documents/tax_forms.h"
#include "carving/formats/documents/torrent.h"
#include "carving/formats/models/scene_chunks.h"
#include "carving/formats/programs/flash_movie.h"
#include "carving/formats/programs/icon_library.h"
#include "carving/formats/programs/pe_program.h"
#include "tests/carving/analyser_fuzzing.h"

namespace {

using namespace orvicel;

constexpr RawSizeAnalyser analysers[] = {
    &analyseExe, &analyseDll, &analyseIcl, &analyseSwf, &analyseDbf, &analyseTorrent,
    &analyse3ds, &analyseLwo, &analyseBlend, &analyseDcu, &analyseHlp, &analyseAcp, &analyseUsd, &analyseAbc,
    &analyseIndd, &analyseNdw, &analysePfx, &analyseCer, &analyseAep, &analysePity2012, &analysePity2013,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::runAnalysersOnFuzzedVolume(data, size, analysers);
  return 0;
}
