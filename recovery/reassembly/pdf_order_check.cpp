/*
 * Judges an assembled PDF by its classic cross-reference tables. Once the bytes reach the file's
 * size, it finds the last startxref inside the final 1024 bytes and follows the xref sections back
 * through each trailer's /Prev. From them it gathers the offset and number of every in-use object,
 * then checks that each offset begins with that number, a second number and "obj". PdfText views
 * the bytes as text and gives the whitespace-skipping number and word reads that readSection and
 * checkPdfOrder share, each moving a position the caller holds. Objects are checked in offset
 * order, so the last good offset bounds a break.
 */
#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "recovery/reassembly/format_order_checks.h"
#include "recovery/reassembly/order_bytes.h"

namespace orvicel {
namespace {

// startxref must lie in the file's last 1024 bytes. For a 5000-byte file that means at 3976 or
// later, and 3976 is also where a break is reported.
constexpr std::uint64_t tailSearched = 1024;
constexpr int mostSections = 64;
// 4,194,304 caps both one subsection's count and all objects gathered across sections.
constexpr std::uint64_t mostObjects = 1u << 22;

class PdfText {
 public:
  explicit PdfText(std::span<const std::uint8_t> bytes)
      : text_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  std::string_view text() const { return text_; }

  // Skips only space, CR, LF and tab.
  void skipSpace(std::uint64_t& at) const {
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\r' || text_[at] == '\n' || text_[at] == '\t')) ++at;
  }
  // Reads at most 12 digits; a longer run leaves the rest for the next read. For "  0042 obj" it
  // gives 42 with `at` just past the "2". With no digit it gives nothing, but `at` has still moved
  // past the spaces.
  std::optional<std::uint64_t> number(std::uint64_t& at) const {
    skipSpace(at);
    std::uint64_t value = 0;
    const std::uint64_t start = at;
    while (at < text_.size() && text_[at] >= '0' && text_[at] <= '9' && at - start < 12) value = value * 10 + (text_[at++] - '0');
    if (at == start) return std::nullopt;
    return value;
  }
  // `at` is clamped for the substr, so a position past the end simply fails. On failure `at` still
  // points past the skipped spaces.
  bool word(std::uint64_t& at, std::string_view expected) const {
    skipSpace(at);
    if (text_.substr(static_cast<std::size_t>(std::min<std::uint64_t>(at, text_.size())), expected.size()) != expected) return false;
    at += expected.size();
    return true;
  }

 private:
  std::string_view text_;
};

// The objects one classic cross-reference section places, and where the
// section before it lies (its trailer's /Prev).
bool readSection(const PdfText& pdf, std::uint64_t at, std::vector<std::pair<std::uint64_t, std::uint64_t>>& objects,
                 std::optional<std::uint64_t>& previous) {
  // The offset a startxref or /Prev names must begin with "xref". If it does not (a
  // cross-reference stream), the caller treats the file as not judged.
  if (!pdf.word(at, "xref")) return false;
  // At most 4096 subsections. Running out returns false, which the caller reads as holds(0).
  for (int subsection = 0; subsection < 4096; ++subsection) {
    std::uint64_t probe = at;
    // "trailer" is tried on a copy of the position, so a subsection header is read from the same
    // place when it is absent.
    if (pdf.word(probe, "trailer")) {
      const std::string_view rest = pdf.text().substr(static_cast<std::size_t>(probe));
      // /Prev is looked for only up to the first ">>" after "trailer"; with no ">>" the rest of
      // the text is searched.
      const std::size_t end = rest.find(">>");
      const std::size_t prev = rest.substr(0, end).find("/Prev");
      if (prev != std::string_view::npos) {
        // 5 skips the letters of "/Prev"; if no digits follow, previous is left empty and the
        // chain ends there.
        std::uint64_t p = probe + prev + 5;
        previous = pdf.number(p);
      }
      return true;
    }
    const auto first = pdf.number(at);
    const auto count = pdf.number(at);
    if (!first || !count || *count > mostObjects) return false;
    pdf.skipSpace(at);
    // Each entry takes 20 bytes: a 10-digit offset, a space, a 5-digit generation, a space, the
    // type letter at index 17, and a two-byte line end.
    for (std::uint64_t i = 0; i < *count; ++i, at += 20) {
      const std::string_view entry = pdf.text().substr(static_cast<std::size_t>(std::min<std::uint64_t>(at, pdf.text().size())), 20);
      if (entry.size() < 18) return false;
      if (entry[17] == 'n') {
        std::uint64_t offset = 0;
        for (std::size_t d = 0; d < 10; ++d) {
          if (entry[d] < '0' || entry[d] > '9') return false;
          offset = offset * 10 + static_cast<std::uint64_t>(entry[d] - '0');
        }
        // Object numbers count up from the subsection's first: in subsection "3 2", the second
        // entry is object 4. Free entries ('f') add nothing.
        objects.emplace_back(offset, *first + i);
      } else if (entry[17] != 'f') {
        return false;
      }
    }
    if (objects.size() > mostObjects) return false;
  }
  return false;
}

}  // namespace

OrderVerdict checkPdfOrder(std::span<const std::uint8_t> data, std::uint64_t fileSize) {
  const PdfText pdf(data);
  const std::string_view text = pdf.text();
  // Under five bytes the header cannot be judged yet, so nothing is confirmed and nothing broken.
  if (text.size() < 5) return OrderVerdict::holds(0);
  if (text.substr(0, 5) != "%PDF-") return OrderVerdict::breaks(0, 0);
  // Everything is placed from the trailer at the file's end.
  if (text.size() < fileSize) return OrderVerdict::holds(0);
  const std::uint64_t tailAt = fileSize > tailSearched ? fileSize - tailSearched : 0;
  const std::size_t startxref = text.rfind("startxref");
  if (startxref == std::string_view::npos || startxref < tailAt || text.find("%%EOF", startxref) == std::string_view::npos) {
    return OrderVerdict::breaks(0, tailAt);
  }
  // 9 skips the letters of "startxref"; the number after them is the offset of the newest xref
  // section.
  std::uint64_t at = startxref + 9;
  std::optional<std::uint64_t> section = pdf.number(at);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> objects;
  std::set<std::uint64_t> seen;
  for (int sections = 0; section && sections < mostSections; ++sections) {
    // A section past the file's end, or one already read (a /Prev loop), breaks the file within
    // its tail.
    if (*section >= fileSize || !seen.insert(*section).second) return OrderVerdict::breaks(0, tailAt);
    std::optional<std::uint64_t> previous;
    // A cross-reference stream (compressed) says nothing checked here.
    if (!readSection(pdf, *section, objects, previous)) return OrderVerdict::holds(0);
    section = previous;
  }
  // Sorting by offset lets each failure be bounded by the offset last confirmed before it.
  std::sort(objects.begin(), objects.end());
  std::uint64_t confirmed = 0;
  for (const auto& [offset, number] : objects) {
    std::uint64_t p = offset;
    // The second number, the generation, may be any value; only its presence and "obj" after it
    // are required.
    const bool found = offset < fileSize && pdf.number(p) == number && pdf.number(p) && pdf.word(p, "obj");
    // Objects at 15, 900 and 4000, with 4000 failing, give breaks(900, 4000): the wrong cluster
    // lies between those offsets.
    if (!found) return OrderVerdict::breaks(confirmed, offset);
    confirmed = offset;
  }
  // Sections with only free entries place nothing, so the file is left unjudged rather than called
  // whole.
  return objects.empty() ? OrderVerdict::holds(0) : OrderVerdict::whole(fileSize);
}

}  // namespace orvicel
