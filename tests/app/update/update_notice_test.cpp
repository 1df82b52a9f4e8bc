/*
 * Checks that an update notice offers an update only when its last line is exactly "VERSION: "
 * plus a dotted version newer than the running one, and that versionInUpdateNotice reads that
 * version out. Each body goes to noticeOffersUpdate against 5.2.1.6. The cases cover line endings,
 * text after the version line, the spacing and case of the prefix, an embedded NUL, and the size
 * limit.
 */
#include "app/update/update_notice.h"

#include <gtest/gtest.h>

#include <string>

namespace orvicel {
namespace {

TEST(UpdateNotice, OffersOnlyANewerVersion) {
  const Version own = *Version::parse("5.2.1.6");
  struct Case {
    std::string body;
    bool offered;
  };
  // The last two bodies put 17 bytes of text behind a run of spaces. With maxUpdateNoticeBytes -
  // 16 spaces the total is one byte past the limit; with - 17 it is exactly the limit.
  const Case cases[] = {
      {"VERSION: 5.2.1.6", false},
      {"VERSION: 5.2.1.7", true},
      {"VERSION: 5.2.1.5", false},  // never a downgrade
      {"VERSION: 05.2.1.6", false},  // the same version written otherwise
      {"VERSION: 5.2.1.6.0", false},
      {"VERSION: 5.2.1.16", true},  // more digits than the old notice allowed
      {"VERSION: 6", true},
      {"VERSION: 5.2.1.7\r\n", true},
      {"VERSION: 5.2.1.7\n", true},
      {"\r\nVERSION: 5.2.1.7", true},
      {"Orvicel\nnotes: faster scans\nVERSION: 5.3.0.0\n", true},
      {"VERSION: 5.2.1.7\n\n", false},  // the version line is not the last
      {"VERSION: 5.3.0.0\nsomething else", false},
      {"VERSION:5.3.0.0", false},
      {"version: 5.3.0.0", false},
      {"VERSION: 5.3.0.0 ", false},
      {"VERSION: 5.3.0.0-beta", false},
      {"VERSION: ", false},
      {"", false},
      {"<html><body>Not found</body></html>", false},
      {std::string("VERSION: 5.3\0.0", 15), false},
      {std::string(maxUpdateNoticeBytes - 16, ' ') + "\nVERSION: 5.3.0.0", false},  // one byte too long
      {std::string(maxUpdateNoticeBytes - 17, ' ') + "\nVERSION: 5.3.0.0", true},
  };
  for (const Case& c : cases) {
    // The table has no labels, so the trace prints the body itself when a case fails.
    SCOPED_TRACE(c.body);
    EXPECT_EQ(noticeOffersUpdate(c.body, own), c.offered);
  }
}

TEST(UpdateNotice, NamesThePublishedVersion) {
  // Both sides are optional Versions; a number that cannot be read, such as x, gives none.
  EXPECT_EQ(versionInUpdateNotice("VERSION: 1.2.3"), Version::parse("1.2.3"));
  EXPECT_FALSE(versionInUpdateNotice("VERSION: 1.2.x").has_value());
}

}  // namespace
}  // namespace orvicel
