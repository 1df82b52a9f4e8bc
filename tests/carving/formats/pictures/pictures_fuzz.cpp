// Any bytes as a volume holding a hit of a picture type. The first byte
// picks the unit size (bit 0) and, with the second, the type (bit 1 and the
// second byte are its catalogue index, so that seeds keep their type as
// analysers are added); the hit is the volume's
// first unit and the scan buffer ends after it, so that everything beyond is
// read through the carve reader. The two TIFF types' bytes run the TIFF hit
// (its camera typing and IIQ size) instead. Besides running clean under the
// sanitizers, a size never passes the volume's end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "carving/formats/pictures/tiff.h"
#include "carving/reader/carve_reader.h"
#include "carving/types/catalogue.h"
#include "carving/types/pictures.h"
#include "carving/types/type_indexes.h"

namespace {

using namespace orvicel;

void check(bool condition) {
  if (!condition) std::abort();
}

const std::vector<const RawFileType*>& analysedPictureTypes() {
  static const std::vector<const RawFileType*> types = [] {
    std::vector<const RawFileType*> found;
    for (const RawFileType& type : raw_types::pictureTypes) {
      if (type.analyser != nullptr) found.push_back(&type);
    }
    // Two picture formats whose rows stand with the documents.
    found.push_back(findRawType(raw_type::cdr));
    found.push_back(findRawType(raw_type::ntc));
    return found;
  }();
  return types;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const auto& types = analysedPictureTypes();
  const unsigned index = ((data[0] & 2u) << 7) | data[1];
  const std::uint32_t unitBytes = (data[0] & 1) != 0 ? 4096 : 512;
  const RawFileType* chosen = types[index % types.size()];
  for (const RawFileType* type : types) {
    if (type->index == index) chosen = type;
  }
  const RawFileType& type = *chosen;
  const std::span<const std::uint8_t> volume(data + 2, size - 2);
  MemoryCarveSource source(volume, unitBytes);
  if (source.unitCount() == 0) return 0;
  CarveReader reader(source);
  const auto unit = volume.first(unitBytes);
  reader.setScanBuffer(unit, 0);
  if (index == raw_type::tiffMotorola || index == raw_type::tiffIntel) {
    RawAnalysis analysis{unit, 0, reader, 0, {}};
    check(analyseTiffHit(analysis).iiqSize <= reader.volumeBytes());
    return 0;
  }
  if (type.preCheck != nullptr && !type.preCheck(unit)) return 0;
  RawAnalysis analysis{unit, 0, reader, 0, {}};
  const RawSize found = type.analyser(analysis);
  check(found <= reader.volumeBytes());
  return 0;
}
