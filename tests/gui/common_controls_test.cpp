#include <gtest/gtest.h>

#include "tests/gui/harness/common_controls.h"

namespace orvicel::test::gui {
namespace {

// Without the embedded manifest Windows (and Wine) hand out comctl32 5,
// whose controls look and behave differently from the program's.
TEST(CommonControls, ProgramManifestSelectsVersion6) {
  initCommonControls();

  const auto version = commonControlsAssemblyVersion();

  ASSERT_TRUE(version.has_value()) << "comctl32.dll is not redirected to a Common-Controls assembly";
  EXPECT_EQ(version->major, 6u) << "Common-Controls " << version->major << "." << version->minor;
}

}  // namespace
}  // namespace orvicel::test::gui
