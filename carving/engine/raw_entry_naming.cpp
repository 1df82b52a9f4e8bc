#include "carving/engine/raw_entry_naming.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "carving/types/catalogue.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

constexpr int numberDigits = 9;

std::u16string decimal(std::uint64_t value, int digits) {
  std::array<char16_t, 24> buffer{};
  TextWriter out(buffer);
  appendDecimal(out, static_cast<std::int64_t>(value), digits);
  return std::u16string(buffer.data(), out.length());
}

}  // namespace

std::uint32_t rawItemNumber(std::uint32_t counter, RawNumbering numbering) {
  if (numbering == RawNumbering::forward) return counter;
  return counter >= reverseNumberingBase ? 0 : reverseNumberingBase - counter;
}

std::u16string mp3DurationName(double milliseconds) {
  if (!std::isfinite(milliseconds) || milliseconds <= 0 || milliseconds >= 1e15) return {};
  const auto hours = static_cast<std::uint64_t>(milliseconds / 3'600'000.0);
  const auto minutes = static_cast<std::uint64_t>((milliseconds - static_cast<double>(hours) * 3'600'000.0) / 60'000.0);
  const std::uint64_t seconds = static_cast<std::uint64_t>(milliseconds / 1'000.0) % 60;
  return decimal(hours, 2) + u"h - " + decimal(minutes, 2) + u"m - " + decimal(seconds, 2) + u"s.mp3";
}

std::u16string numberedDurationName(std::uint32_t number, std::u16string_view durationName) {
  return decimal(number, numberDigits) + u" - " + std::u16string(durationName);
}

std::u16string committedFoundName(std::u16string_view found) {
  if (found.empty() || found.front() == u'.') return {};
  std::u16string name(found);
  if (name.size() > maxFoundNameUnits) {
    // The extension tells what the file is: the stem gives way, unless the
    // "extension" is itself most of the name.
    const std::optional<std::u16string_view> extension = findExtension(found);
    const std::size_t kept = extension && extension->size() < maxFoundNameUnits / 2 ? extension->size() + 1 : 0;
    name = std::u16string(found.substr(0, maxFoundNameUnits - kept)) + std::u16string(found.substr(found.size() - kept));
  }
  // A NUL inside a tag is a control character like the others, not the
  // name's end; the buffer gets its terminator and room for the "_" a device
  // name gets in front.
  std::replace(name.begin(), name.end(), u'\0', u' ');
  name.append(2, u'\0');
  const std::size_t length = sanitizeFileName(name);
  name.resize(length);
  // Nothing but characters a name cannot hold: sanitizeFileName's "_" says
  // nothing about the file.
  if (name == u"_" && found.find(u'_') == std::u16string_view::npos) return {};
  return name.substr(0, maxFoundNameUnits);
}

std::u16string generatedRawEntryName(const ScanEntry& entry) {
  const RawFileType* type = findRawType(entry.typeIndex.get());
  if (type == nullptr || type->index == noRawType || type->index == rawClosingSentinel) return {};
  return decimal(carvedFileNumber(entry), numberDigits) + std::u16string(type->extension.wide());
}

std::u16string formatRawEntryName(const ScanEntry& entry, const NameStore& names) {
  if (entry.name.get() != generatedName) {
    const auto stored = names.find(entry.name.get());
    return stored ? std::u16string(*stored) : std::u16string();
  }
  return generatedRawEntryName(entry);
}

}  // namespace orvicel
