/*
 * Builds a file name from the running GoogleTest test and an optional suffix, then hands it to
 * saveScreenshot.
 */
#include "tests/gui/harness/test_screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/gui/harness/screenshot.h"

namespace orvicel::test::gui {
namespace {

// Parameterised tests have names like "Sizes/PngTest.Case/2".
std::string fileNameFor(const ::testing::TestInfo& test, std::string_view suffix) {
  std::string name = std::string(test.test_suite_name()) + "." + test.name();
  if (!suffix.empty()) name += "." + std::string(suffix);
  // Characters Windows forbids in file names become '_': suite Sizes/PngTest and test Case/2 give
  // Sizes_PngTest.Case_2.
  std::ranges::replace_if(
      name, [](char c) { return std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos; }, '_');
  return name;
}

}  // namespace

std::filesystem::path saveTestScreenshot(HWND window, std::string_view suffix) {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // current_test_info is null outside a running test, where no name can be formed.
  if (test == nullptr) {
    throw std::logic_error("saveTestScreenshot called outside a running test");
  }
  return saveScreenshot(window, fileNameFor(*test, suffix));
}

}  // namespace orvicel::test::gui
