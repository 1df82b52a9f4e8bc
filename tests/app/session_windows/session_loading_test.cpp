/*
 * Checks the two messages derived from a session restore. A warning appears only when a restored
 * session reports damaged name streams. A failure message appears exactly when the result is not
 * restored. Each case sets the result and the stream count on a fresh SessionRestore and then
 * compares both messages.
 */
#include "app/session_windows/session_loading.h"

#include <gtest/gtest.h>

#include "app/language/ui_string_table.h"

namespace orvicel {
namespace {

TEST(SessionLoadMessages, DamagedNamesOfALoadedSessionAreToldAsAWarning) {
  const struct {
    SessionRestoreResult result;
    std::uint32_t damagedNameStreams;
    bool warned;
  } cases[] = {
      {SessionRestoreResult::restored, 0, false},
      {SessionRestoreResult::restored, 1, true},
      {SessionRestoreResult::restored, 3, true},
      // A refused load says why it failed, not that names are damaged.
      {SessionRestoreResult::damagedList, 1, false},
  };
  for (const auto& c : cases) {
    SessionRestore restore;
    restore.result = c.result;
    restore.load.damagedNameStreams = c.damagedNameStreams;
    const SessionMessage warning = sessionLoadWarningMessage(restore);
    EXPECT_EQ(warning.text, c.warned ? uiStrings.szSessionNamesDamaged.data() : std::u16string_view{})
        << static_cast<int>(c.result) << " " << c.damagedNameStreams;
    // The failure text is empty only for a restored session, so the damagedList case gets a
    // failure and no warning.
    EXPECT_EQ(sessionLoadFailureMessage(restore).text.empty(), c.result == SessionRestoreResult::restored);
  }
}

}  // namespace
}  // namespace orvicel
