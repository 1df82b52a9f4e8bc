/*
 * Holds the advanced dialog's rules without any window calls: which control groups a form enables,
 * how the size spin rewrites the typed size, the preset masks, and the deduplicated search-data
 * history.
 */
#include "app/search_windows/search_options_rules.h"

#include <algorithm>
#include <string>

namespace orvicel {

// Tolerance needs both the size check and the "=" comparison.
SearchOptionsEnables enabledGroups(const SearchForm& form) {
  return {.maskList = form.masksOn,
          .contentControls = form.contentOn,
          .sizeControls = form.sizeOn,
          .toleranceControls = form.sizeOn && form.comparison == SizeComparison::equal,
          .attributeChecks = form.attributesOn,
          .dateControls = form.dateOn};
}

// Leading spaces are skipped and each digit keeps the whole part at most maxSpunSize, so a long
// run of digits cannot overflow. Example: "  12.50kB" stepped by 1 gives "13.50". An empty or
// non-numeric text reads as 0, so one step down clamps to "0".
std::u16string stepSizeValue(std::u16string_view text, int steps) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == u' ') ++at;
  std::int64_t whole = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    whole = std::min<std::int64_t>(whole * 10 + (text[at] - u'0'), maxSpunSize);
  }
  whole = std::clamp<std::int64_t>(whole + steps, 0, maxSpunSize);
  std::u16string stepped;
  for (const char c : std::to_string(whole)) stepped += static_cast<char16_t>(c);
  // The decimals stay as typed; anything else after the number goes.
  if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
    const std::size_t end = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(at) + 1, text.end(),
                                         [](char16_t c) { return c < u'0' || c > u'9'; }) - text.begin();
    stepped += text.substr(at, end - at);
  }
  return stepped;
}

const std::array<std::u16string_view, 7> maskPresets{
    u"*.c, *.cpp, *.h",
    u"*.zip, *.rar, *.7z",
    u"*.txt",
    u"*.bmp, *.jpg, *.jp2, *.j2k, *.jpeg, *.gif, *.png, *.pcx, *.tga, *ico, *.cur, *.emf, *.wmf, *.tif, *.tiff",
    u"*.wav, *.mp3, *.wma, *.ogg, *.mid",
    u"*.avi, *.mpg, *.mpeg, *.mp4, *.dat, *.wmv, *.asf, *.swf",
    u"*.doc, *.docx, *.xls, *.xlsx, *.ppt, *.pptx, *.mdb, *.pdf",
};

bool SearchDataHistory::remember(std::u16string_view text) {
  // The comparison is exact, so texts that differ only in case are both kept.
  if (text.empty() || std::find(texts_.begin(), texts_.end(), text) != texts_.end()) return false;
  texts_.emplace_back(text);
  return true;
}

}  // namespace orvicel
