#include "carving/formats/archives/zip_finisher.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "carving/exploration/raw_exploration_state.h"
#include "carving/formats/archives/archive_bytes.h"
#include "carving/formats/archives/archive_type_indexes.h"
#include "core/text_copy.h"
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

constexpr std::string_view animationsFolder = "animations/";

// A Lottie package is named after its first animation: the member name
// after "animations/" up to its extension. A name that does not end in the
// tail, or holds a folder or control bytes, gives no name.
void nameAfterAnimation(RawFinishing& finishing, std::string_view rest) {
  const std::size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0) return;
  const std::string_view name = rest.substr(0, std::min<std::size_t>(dot, RawFoundName::capacity - 8));
  const bool plain = std::none_of(name.begin(), name.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '/' || c == '\\'; });
  if (!plain) return;
  std::array<char16_t, RawFoundName::capacity> wide{};
  const std::size_t length = narrowToWide(name, wide);
  finishing.foundName.assign(std::u16string(wide.data(), length) + u".lottie");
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
  } else if (const auto folder = archive_bytes::findWithin(bytes, 0, bytes.size(), animationsFolder)) {
    retype(finishing, raw_type::lottie);
    nameAfterAnimation(finishing, archive_bytes::text(bytes, *folder + animationsFolder.size(), bytes.size()));
  }
}

}  // namespace orvicel
