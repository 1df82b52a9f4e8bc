// The sector line of the "Processing MFT" window.
#include <gtest/gtest.h>

#include "app/scan_windows/mft_sector_line.h"

namespace orvicel {
namespace {

TEST(MftSectorLine, TheStatusLineGroupsTheSectorInThrees) {
  EXPECT_EQ(mftSectorStatusLine(u"Sector:", 1234567), u"Sector: 1 234 567");
  EXPECT_EQ(mftSectorStatusLine(u"Sector:", 12), u"Sector: 12");
}

}  // namespace
}  // namespace orvicel
