/*
 * Finds the version a notice's last line names and tells whether it beats the program's own. A
 * body over the size bound is refused, one trailing line break is dropped, and only the text after
 * the last remaining line break is parsed.
 */
#include "app/update/update_notice.h"

namespace orvicel {

namespace {

constexpr std::string_view versionLabel = "VERSION: ";

std::string_view withoutLineBreak(std::string_view text) {
  // "\n" goes first, then "\r", so a text ending in "\r\n", "\n" or a lone "\r" all end clean; a
  // body ending "\n\n" leaves an empty last line, which reads as no version.
  if (text.ends_with('\n')) text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

std::optional<Version> versionInUpdateNotice(std::string_view body) {
  if (body.size() > maxUpdateNoticeBytes) return std::nullopt;
  const std::string_view text = withoutLineBreak(body);
  const std::size_t lineBreak = text.rfind('\n');
  const std::string_view lastLine = lineBreak == std::string_view::npos ? text : text.substr(lineBreak + 1);
  if (!lastLine.starts_with(versionLabel)) return std::nullopt;
  return Version::parse(lastLine.substr(versionLabel.size()));
}

bool noticeOffersUpdate(std::string_view body, const Version& own) {
  const std::optional<Version> published = versionInUpdateNotice(body);
  return published && *published > own;
}

}  // namespace orvicel
