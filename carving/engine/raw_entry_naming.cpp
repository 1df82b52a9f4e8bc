/*
 * Turns type counters and found texts into the names carved items are stored and shown with.
 * Numbers count up, or down from reverseNumberingBase for the reverse scan. Playing-time names are
 * built from hours, minutes and seconds. Found names go through setFoundName with the extension
 * kept apart from the stem. Generated names join a nine-digit number to the extension of the type
 * the catalogue gives for the entry's type index.
 */
#include "carving/engine/raw_entry_naming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "carving/text/found_name.h"
#include "carving/types/catalogue.h"
#include "core/number_text.h"
#include "core/path_names.h"
#include "filesystems/store/scan_entry_codes.h"
#include "filesystems/store/scan_entry_fields.h"

namespace orvicel {
namespace {

constexpr int numberDigits = 9;

// The value is written with `digits` as its width, so numberDigits gives the nine-digit
// "000000042" form the generated names use.
std::u16string decimal(std::uint64_t value, int digits) {
  std::array<char16_t, 24> buffer{};
  TextWriter out(buffer);
  appendDecimal(out, static_cast<std::int64_t>(value), digits);
  return std::u16string(buffer.data(), out.length());
}

}  // namespace

std::uint32_t rawItemNumber(std::uint32_t counter, RawNumbering numbering) {
  if (numbering == RawNumbering::forward) return counter;
  // Counter 1 gives 999,999,999 and counter 42 gives 999,999,958. A counter at or past the base
  // gives 0, so the subtraction cannot wrap.
  return counter >= reverseNumberingBase ? 0 : reverseNumberingBase - counter;
}

std::u16string mp3DurationName(double milliseconds) {
  // Refusing NaN, infinities, times of zero or less and times of 1e15 ms or more keeps the casts
  // to uint64 below in range.
  if (!std::isfinite(milliseconds) || milliseconds <= 0 || milliseconds >= 1e15) return {};
  const auto hours = static_cast<std::uint64_t>(milliseconds / 3'600'000.0);
  // Minutes come from what is left after whole hours, and seconds from the total seconds modulo
  // 60. For 3,725,000 ms this gives 1 hour, 2 minutes (125,000 / 60,000 = 2.08) and 3725 % 60 = 5
  // seconds, so "01h - 02m - 05s.mp3".
  const auto minutes = static_cast<std::uint64_t>((milliseconds - static_cast<double>(hours) * 3'600'000.0) / 60'000.0);
  const std::uint64_t seconds = static_cast<std::uint64_t>(milliseconds / 1'000.0) % 60;
  return decimal(hours, 2) + u"h - " + decimal(minutes, 2) + u"m - " + decimal(seconds, 2) + u"s.mp3";
}

std::u16string numberedDurationName(std::uint32_t number, std::u16string_view durationName) {
  return decimal(number, numberDigits) + u" - " + std::u16string(durationName);
}

std::u16string committedFoundName(std::u16string_view found) {
  // An empty name or one starting with '.' gives an empty result, and the item is then named from
  // its number.
  if (found.empty() || found.front() == u'.') return {};
  // A NUL inside a tag is a control character like the others, not the
  // name's end.
  std::u16string text(found);
  std::replace(text.begin(), text.end(), u'\0', u' ');
  // The extension tells what the file is: a long name gives way in its stem,
  // unless the "extension" is itself most of the name.
  const std::optional<std::u16string_view> extension = findExtension(text);
  // The dot is added to the extension's length. For "song.mp3" the 3-unit extension splits off 4
  // units, giving stem "song" and ".mp3". An extension of half longestFoundName or more splits off
  // nothing, so the whole text is the stem.
  const std::size_t extensionUnits = extension && extension->size() < longestFoundName / 2 ? extension->size() + 1 : 0;
  const std::u16string_view whole(text);
  RawFoundName name;
  setFoundName(name, whole.substr(0, whole.size() - extensionUnits), whole.substr(whole.size() - extensionUnits));
  return std::u16string(name.text());
}

std::u16string generatedRawEntryName(const ScanEntry& entry) {
  const RawFileType* type = findRawType(entry.typeIndex.get());
  // noRawType and rawClosingSentinel are indexes without a type to name from.
  if (type == nullptr || type->index == noRawType || type->index == rawClosingSentinel) return {};
  return decimal(carvedFileNumber(entry), numberDigits) + std::u16string(type->extension.wide());
}

std::u16string formatRawEntryName(const ScanEntry& entry, const NameStore& names) {
  // Any value other than generatedName is a handle into `names`. A handle the store no longer has
  // gives an empty name rather than a generated one.
  if (entry.name.get() != generatedName) {
    const auto stored = names.find(entry.name.get());
    return stored ? std::u16string(*stored) : std::u16string();
  }
  return generatedRawEntryName(entry);
}

}  // namespace orvicel
