/*
 * Checks that fileDialogFilter returns the buffer's text up to and including its first pair of
 * NULs, and adds NULs when the buffer lacks them.
 */
#include "app/layout/file_dialog_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace orvicel {
namespace {

TEST(FileDialogFilter, AlwaysEndsWithTwoNulsInsideWhatTheBufferHolds) {
  struct Case {
    std::u16string buffer;
    std::u16string filter;
  };
  using namespace std::string_literals;
  // Text after the first double NUL, such as the stale pair, is dropped, and an empty buffer gives
  // just two NULs.
  const Case cases[] = {
      {u"Images\0*.img\0All\0*.*\0\0\0\0"s, u"Images\0*.img\0All\0*.*\0\0"s},
      {u"Images\0*.img"s, u"Images\0*.img\0\0"s},            // a full buffer without its NULs
      {u"Images\0*.img\0"s, u"Images\0*.img\0\0"s},          // one NUL short
      {u"Images\0*.img\0\0stale\0*.old\0\0"s, u"Images\0*.img\0\0"s},
      {u""s, u"\0\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(fileDialogFilter(c.buffer), c.filter);
}

}  // namespace
}  // namespace orvicel
