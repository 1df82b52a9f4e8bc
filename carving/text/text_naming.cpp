/*
 * Chooses the bytes each naming source reads and calls its extractor. Title and subject sources
 * get up to 16 KiB of the text from its hit offset, fetched through the reader (32 KiB for UTF-16,
 * two bytes a character). Project and CSV sources read only the hit's unit, clipped to the
 * reader's unit size.
 */
#include "carving/text/text_naming.h"

#include <algorithm>

#include "carving/text/text_names.h"

namespace orvicel {
namespace {

constexpr std::uint32_t longestNamedHead = 16'384;

// The text's first bytes, at most `wanted`: from the scan buffer or the
// reader, else as much as the unit's buffer holds when the read fails.
TextBytes readableHead(RawAnalysis& analysis, RawSize textBytes, std::uint32_t wanted) {
  // Never more than the text's measured size, so a name cannot come from bytes past the text's
  // end.
  const auto need = static_cast<std::uint32_t>(std::min<RawSize>(textBytes, wanted));
  const CarveView view = analysis.reader.next(analysis.hitOffset, need, need);
  if (!view.empty()) return view.from(analysis.hitOffset).first(need);
  // When the read fails, the unit buffer stands in, and it may be shorter than `need`.
  return analysis.unit.first(std::min<std::size_t>(analysis.unit.size(), need));
}

}  // namespace

void nameTextHit(TextNameSource source, RawAnalysis& analysis, RawSize textBytes, RawFoundName& out) {
  // Cleared first, so the none source leaves no earlier name behind.
  out.clear();
  const TextBytes unit = analysis.unit.first(std::min<std::size_t>(analysis.unit.size(), analysis.reader.unitBytes()));
  switch (source) {
    case TextNameSource::none: break;
    case TextNameSource::htmlTitle: nameFromHtmlTitle(readableHead(analysis, textBytes, longestNamedHead), out); break;
    case TextNameSource::utf16HtmlTitle:
      nameFromUtf16HtmlTitle(readableHead(analysis, textBytes, 2 * longestNamedHead), out);
      break;
    case TextNameSource::mailSubject: nameFromMailSubject(readableHead(analysis, textBytes, longestNamedHead), out); break;
    case TextNameSource::dspProject: nameFromProject(unit, ProjectFile::dsp, out); break;
    case TextNameSource::dswWorkspace: nameFromProject(unit, ProjectFile::dsw, out); break;
    case TextNameSource::slnProject: nameFromProject(unit, ProjectFile::sln, out); break;
    case TextNameSource::vcprojProject: nameFromProject(unit, ProjectFile::vcproj, out); break;
    case TextNameSource::csvHeader: nameFromCsvHeader(unit, out); break;
  }
}

}  // namespace orvicel
