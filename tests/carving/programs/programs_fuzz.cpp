// Every program, document and 3D analyser on any bytes, as the fuzzing rule
// of the size analysers says.
#include <cstddef>
#include <cstdint>

#include "carving/formats/documents/dbase_table.h"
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
    &analyse3ds, &analyseLwo, &analyseBlend,
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::runAnalysersOnFuzzedVolume(data, size, analysers);
  return 0;
}
