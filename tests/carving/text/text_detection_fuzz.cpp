// The text detectors over a volume made of the input, on every unit, with a
// scan buffer of a few units, and the word tests and name extractors on the
// raw input. A hit must be a text kind, lie inside the volume and within
// the measure's limit, agree with its "fills the first unit" flag, and carry
// a name that is one safe file name.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "carving/reader/carve_reader.h"
#include "carving/text/found_name.h"
#include "carving/text/text_classification.h"
#include "carving/text/text_detection.h"
#include "carving/text/text_names.h"
#include "carving/types/catalogue.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

void checkName(const RawFoundName& name) {
  check(name.text().size() <= longestFoundName);
  for (const char16_t c : name.text()) {
    check(c >= 0x20 && std::u16string_view(u"<>:\"/\\|?*").find(c) == std::u16string_view::npos);
  }
}

void checkHit(const RawTextHit& hit, std::uint64_t offset, std::uint64_t volumeBytes, std::uint32_t unitBytes) {
  if (hit.size == 0) return;
  const RawFileType* type = findRawType(hit.type);
  check(type != nullptr && type->textFormat);
  check(hit.size <= volumeBytes - offset && hit.size <= longestCarvedText);
  check(hit.fillsFirstUnit == (hit.size >= unitBytes));
  checkName(hit.foundName);
}

void runExtractors(TextBytes bytes) {
  RawFoundName name;
  nameFromHtmlTitle(bytes, name);
  checkName(name);
  nameFromMailSubject(bytes, name);
  checkName(name);
  nameFromCsvHeader(bytes, name);
  checkName(name);
  for (const auto file : {ProjectFile::dsp, ProjectFile::dsw, ProjectFile::sln, ProjectFile::vcproj}) {
    nameFromProject(bytes, file, name);
    checkName(name);
  }
  if (bytes.size() >= 512) classifyEightBitText(bytes, bytes.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint32_t unitBytes = (data[0] & 1) != 0 ? 4096 : 512;
  const std::uint32_t bufferUnits = 1 + data[1] % 4;
  const std::span<const std::uint8_t> input(data + 2, size - 2);
  runExtractors(input);

  MemoryCarveSource source(input, unitBytes);
  CarveReader reader(source);
  const std::uint64_t volumeBytes = source.unitCount() * unitBytes;
  std::atomic<bool> abortAll{false};
  std::atomic<bool> abortSaving{false};
  TextDetection detection({abortAll, abortSaving});
  for (std::uint64_t unit = 0; unit < source.unitCount(); ++unit) {
    const std::uint64_t offset = unit * unitBytes;
    const std::uint64_t bufferBytes = std::min<std::uint64_t>(std::uint64_t{bufferUnits} * unitBytes, volumeBytes - offset);
    const auto buffer = input.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(bufferBytes));
    reader.setScanBuffer(buffer, unit);
    RawAnalysis eightBit{buffer, offset, reader, 0, {}};
    checkHit(detection.detectTextBlock(eightBit), offset, volumeBytes, unitBytes);
    RawAnalysis utf16{buffer, offset, reader, 0, {}};
    checkHit(detection.detectUtf16TextBlock(utf16), offset, volumeBytes, unitBytes);
  }
  return 0;
}
