// The archive and PDF analysers over a volume made of the input. The first
// byte chooses the unit size, the second the unit of the hit. Whatever the
// bytes, no analyser may read outside what the reader hands out (the
// sanitizers watch), answer a size past the volume's end, or resume the
// carve anywhere but on a unit boundary inside the volume; the ZIP finisher
// may retype only to its own kinds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/archives/archive_analysers.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "carving/formats/archives/compound_file.h"
#include "carving/formats/archives/zip.h"
#include "carving/formats/archives/zip_finisher.h"
#include "carving/reader/carve_reader.h"
#include "carving/types/archives.h"
#include "carving/types/catalogue.h"
#include "filesystems/store/scan_entry.h"
#include "tests/carving/formats/analyser_fuzzing.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

// The archives' analysers, and the PDF's, whose walk reads as far.
const std::vector<RawSizeAnalyser> analysers = [] {
  std::vector<RawSizeAnalyser> all = test::analysersOf(raw_types::archiveTypes);
  all.push_back(findRawType(raw_type::pdf)->analyser);
  return all;
}();

void finishAsZip(CarveReader& reader, std::uint64_t hitUnit, std::uint64_t size) {
  RawExplorationState exploration;
  ScanEntry entry;
  entry.sector.set(hitUnit);
  entry.size.set(size);
  entry.typeIndex.set(raw_type::zip);
  RawFinishing finishing{.entry = entry, .reader = reader, .exploration = exploration};
  finishZip(finishing);
  const RawTypeIndex type = entry.typeIndex.get();
  check(type == raw_type::zip || type == raw_type::xpi || type == raw_type::lottie);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t unitBytes = 512u << (data[0] % 4);
  const std::span<const std::uint8_t> volume(data, size);
  MemoryCarveSource source(volume, unitBytes);
  const std::uint64_t hitUnit = data[1] % 4;
  if (hitUnit >= source.unitCount()) return 0;
  const std::uint64_t hitOffset = hitUnit * unitBytes;
  const std::uint64_t volumeBytes = source.unitCount() * unitBytes;
  // The scan buffer: up to four units from the hit, as the walk hands them.
  const std::uint64_t bufferUnits = std::min<std::uint64_t>(4, source.unitCount() - hitUnit);
  const std::span<const std::uint8_t> buffer =
      volume.subspan(static_cast<std::size_t>(hitOffset), static_cast<std::size_t>(bufferUnits * unitBytes));

  // The pre-checks read only the unit they are given.
  static_cast<void>(isCompoundFileHeader(buffer));
  static_cast<void>(isChmHeader(buffer));
  RawSize largest = 0;
  for (const RawSizeAnalyser analyser : analysers) {
    CarveReader reader(source);
    reader.setScanBuffer(buffer, hitUnit);
    RawAnalysis analysis{.unit = buffer, .hitOffset = hitOffset, .reader = reader, .steps = 0, .outcome = {}};
    const RawSize found = analyser(analysis);
    // An ISO image starts 32 KiB before its hit, so its size may reach back.
    const std::uint64_t start =
        analyser == &analyseIso ? hitOffset - std::min(hitOffset, isoDescriptorOffset) : hitOffset;
    check(found <= volumeBytes - start);
    if (analysis.outcome.status == RawHitStatus::cutShort) {
      check(analysis.outcome.resumeOffset % unitBytes == 0);
      check(analysis.outcome.resumeOffset < volumeBytes - hitOffset + unitBytes);
    }
    if (analyser == &analyseZip) largest = found;
  }
  CarveReader reader(source);
  finishAsZip(reader, hitUnit, largest);
  return 0;
}
