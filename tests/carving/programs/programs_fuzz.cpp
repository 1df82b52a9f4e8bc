// Every program, document and 3D analyser on any bytes, as the fuzzing rule
// of the size analysers says; the finishers on an entry over those bytes;
// the Office core-properties title reader on them as the package's XML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/archives/ooxml_core_name.h"
#include "carving/formats/documents/after_effects.h"
#include "carving/formats/documents/dbase_table.h"
#include "carving/formats/documents/header_sizes.h"
#include "carving/formats/documents/tax_forms.h"
#include "carving/formats/documents/torrent.h"
#include "carving/formats/documents/trimming_finishers.h"
#include "carving/formats/models/houdini_scene.h"
#include "carving/formats/models/scene_chunks.h"
#include "carving/formats/programs/flash_movie.h"
#include "carving/formats/programs/icon_library.h"
#include "carving/formats/programs/pe_program.h"
#include "filesystems/store/scan_entry.h"
#include "tests/carving/analyser_fuzzing.h"

namespace {

using namespace orvicel;

constexpr RawSizeAnalyser analysers[] = {
    &analyseExe, &analyseDll, &analyseIcl, &analyseSwf, &analyseDbf, &analyseTorrent,
    &analyse3ds, &analyseLwo, &analyseBlend, &analyseDcu, &analyseHlp, &analyseAcp, &analyseUsd, &analyseAbc,
    &analyseIndd, &analyseNdw, &analysePfx, &analyseCer, &analyseAep, &analysePity2012, &analysePity2013, &analyseHip,
};

constexpr RawFinisher finishers[] = {&finishInsertGt, &finishAzw3, &finishCreo};

// A pending entry from the volume's start to far past its end: a finisher
// may only shorten it.
void runFinishers(const std::uint8_t* data, std::size_t size) {
  const auto volume = test::fuzzedVolume(data, size);
  MemoryCarveSource source(volume, 512u << (data[0] % 4));
  for (const RawFinisher finisher : finishers) {
    CarveReader reader(source);
    ScanEntry entry;
    entry.size.set(536'870'912);
    RawExplorationState exploration;
    RawFinishing finishing{entry, reader, exploration, noRawType, {}};
    finisher(finishing);
    if (entry.size.get() > 536'870'912) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orvicel::test::runAnalysersOnFuzzedVolume(data, size, analysers);
  if (size > 0) runFinishers(data, size);
  (void)orvicel::titleFromCoreXml({data, size});
  return 0;
}
