// The saving dialog's mail: one message on its way per name at a time, and
// the name the window takes is the latest.
#include <gtest/gtest.h>

#include "app/recovery_windows/saving_mail.h"

namespace orvicel {
namespace {

TEST(SavingMail, PostsOnceUntilTheWindowTakesTheLatestName) {
  SavingMail mail;
  EXPECT_TRUE(mail.putFileName(u"a.txt"));
  EXPECT_FALSE(mail.putFileName(u"b.txt"));
  EXPECT_EQ(mail.takeFileName(), u"b.txt");
  EXPECT_TRUE(mail.putFileName(u"c.txt"));
  EXPECT_EQ(mail.takeFileName(), u"c.txt");
  // The bars post apart from the name.
  EXPECT_TRUE(mail.filePercent.put(10));
  EXPECT_TRUE(mail.overallPercent.put(5));
  EXPECT_TRUE(mail.putFileName(u"d.txt"));
}

}  // namespace
}  // namespace orvicel
