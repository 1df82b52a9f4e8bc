#include "carving/formats/archives/zip_finisher.h"

#include <algorithm>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "filesystems/store/scan_entry.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {

namespace {

// The directory's last bytes: the last unit when the size ends on a unit
// boundary, the part unit when it holds at least 512 bytes, else the last
// full unit and the part one.
std::uint64_t tailBytes(std::uint64_t size, std::uint32_t unit) {
  const std::uint64_t rest = size % unit;
  const std::uint64_t tail = rest == 0 ? unit : rest >= 512 ? rest : unit + rest;
  return std::min(tail, size);
}

void retype(RawFinishing& finishing, RawTypeIndex type) {
  finishing.refinedType = type;
  setCarvedFileNumber(finishing.entry, finishing.exploration.countItem(type));
  finishing.entry.typeIndex.set(type);
}

}  // namespace

void finishZip(RawFinishing& finishing) {
  if (finishing.refinedType != noRawType || finishing.entry.typeIndex.get() != raw_type::zip) return;
  CarveReader& reader = finishing.reader;
  const std::uint64_t size = finishing.entry.size.get();
  const std::uint64_t start = finishing.entry.sector.get();
  if (size == 0 || start >= reader.volumeBytes() / reader.unitBytes()) return;
  const std::uint64_t fileStart = start * reader.unitBytes();
  const std::uint64_t end = fileStart + std::min(size, reader.volumeBytes() - fileStart);
  const std::uint64_t tail = std::min(tailBytes(size, reader.unitBytes()), end - fileStart);
  const CarveView view = reader.next(end - tail, static_cast<std::uint32_t>(tail), 0);
  const archive_bytes::Bytes bytes = view.from(end - tail).first(view.empty() ? 0 : static_cast<std::size_t>(tail));
  if (archive_bytes::containsWithin(bytes, 0, bytes.size(), "mozilla.rsa")) {
    retype(finishing, raw_type::xpi);
  } else if (archive_bytes::containsWithin(bytes, 0, bytes.size(), "animations/")) {
    retype(finishing, raw_type::lottie);
  }
}

}  // namespace orvicel
