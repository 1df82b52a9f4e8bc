// Version texts: decimal numbers joined by dots ("5.2.1.6", "0.1.0"). Two
// texts name the same version when their numbers are equal, whatever their
// formatting ("5.2" and "5.02.0" are one version), so that a server that
// writes the current version differently never offers it as an update.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvicel {

// Long enough for any scheme of dotted numbers in use; a text beyond these
// is not a version.
inline constexpr std::size_t maxVersionParts = 8;
inline constexpr std::size_t maxVersionPartDigits = 9;

class Version {
 public:
  // The version a text names: one to maxVersionParts numbers of one to
  // maxVersionPartDigits decimal digits, joined by single dots, nothing
  // else (no sign, blank or suffix).
  static std::optional<Version> parse(std::string_view text);

  // Missing trailing numbers count as zero.
  std::strong_ordering operator<=>(const Version& other) const;
  bool operator==(const Version& other) const { return (*this <=> other) == 0; }

 private:
  std::vector<std::uint32_t> parts_;
};

}  // namespace orvicel
