// Content checkers: whether the first bytes of a deleted file's first
// cluster still look like the start of a file of the type its extension
// names. Each checker is a pure function of those bytes (and of the size the
// entry gives); four of them also name a pattern the file ends with, which
// the caller checks where the size puts the end (checker_run.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvicel {

// What a start test sees: the first cluster's bytes (at least the first
// 1,056; callers pad what they did not read with zeros), the entry's size
// and the volume's geometry.
struct CheckerInput {
  std::span<const std::uint8_t> head;
  std::uint64_t size = 0;
  std::uint32_t bytesPerSector = 512;
  std::uint32_t bytesPerCluster = 512;
};

using StartTest = bool (*)(const CheckerInput& input);

// The pattern a file of the type ends with, looked for in the bytes just
// before its end.
enum class EndPattern : std::uint8_t {
  none,
  jpeg,      // FF D9
  pdf,       // "EOF" LF
  rtf,       // '}'
  threeDs,   // the last u32 equals the one before it and is neither 0 nor all ones
};

// Where the bytes the start test looks at lie in the file.
enum class HeadPlace : std::uint8_t {
  fileStart,
  // The volume descriptor of a CD image, 32 KiB into the file.
  isoDescriptor,
};

inline constexpr std::uint64_t isoDescriptorOffset = 32768;

struct ContentChecker {
  StartTest start = nullptr;
  EndPattern end = EndPattern::none;
  HeadPlace place = HeadPlace::fileStart;
  // A file whose size is a whole number of sectors may end right where its
  // cluster's next sector starts something unrelated; for these types (the
  // page-layout documents, which pad their last block) such an end is
  // taken as it stands.
  bool endAtSectorBoundaryTrusted = false;
};

// A row of the table: up to six extensions (upper case, without the dot)
// sharing one checker.
inline constexpr std::size_t maxExtensionsPerChecker = 6;
struct CheckerRow {
  std::array<std::string_view, maxExtensionsPerChecker> extensions{};
  ContentChecker checker;
};

// The rows of each family of checkers.
std::span<const CheckerRow> fixedSignatureCheckers();
std::span<const CheckerRow> containerCheckers();
std::span<const CheckerRow> textCheckers();

// The checker for an extension (the text after the last '.' of a name),
// compared without regard to ASCII case; null when there is none.
const ContentChecker* checkerForExtension(std::u16string_view extension);

// Whether the bytes just before `end` in `bytes` carry the pattern. False
// when fewer bytes than the pattern lie before `end`.
bool endPatternHolds(EndPattern pattern, std::span<const std::uint8_t> bytes, std::size_t end);

}  // namespace orvicel
