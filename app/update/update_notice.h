// The version notice the update server publishes, and whether it offers an
// update. The notice is short plain text whose last line is "VERSION: "
// followed by the current version; text before that line (a comment, a
// blank line) is allowed, and so is one line break after it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "app/update/version_text.h"

namespace orvicel {

// A notice longer than this is not one: the fetch stops reading there.
inline constexpr std::size_t maxUpdateNoticeBytes = 512;

// The version the notice names; none for a body that is too long, holds no
// "VERSION: " line last, or whose version does not read exactly.
std::optional<Version> versionInUpdateNotice(std::string_view body);

// True only when the notice names a version newer than the program's own:
// never for the same version written differently, an older one, or a body
// that does not read.
bool noticeOffersUpdate(std::string_view body, const Version& own);

}  // namespace orvicel
