// Every program, document and 3D analyser on any bytes, as the fuzzing rule
// of the size analysers says; the finishers on an entry over those bytes;
// the Office core-properties title reader on them as the package's XML.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/archives/ooxml_core_name.h"
#include "carving/types/documents.h"
#include "filesystems/store/scan_entry.h"
#include "tests/carving/formats/analyser_fuzzing.h"

namespace {

using namespace orvicel;

const std::vector<RawSizeAnalyser> analysers = test::analysersOf(raw_types::documentTypes);

// The documents' finishers each trim a pending entry to the file they find.
const std::vector<RawFinisher> finishers = [] {
  std::vector<RawFinisher> found;
  for (const RawFileType& type : raw_types::documentTypes) {
    if (type.finisher != nullptr && std::find(found.begin(), found.end(), type.finisher) == found.end()) {
      found.push_back(type.finisher);
    }
  }
  return found;
}();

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
