#include "app/session_windows/session_save_path.h"

#include <gtest/gtest.h>

namespace orvicel {
namespace {

TEST(SessionSavePath, TheSessionFilterGivesABareNameItsExtension) {
  const struct {
    std::u16string_view chosen;
    std::uint32_t filter;
    std::u16string_view expected;
  } cases[] = {
      {u"D:\\out\\scan", 1, u"D:\\out\\scan.ovs"},
      {u"D:\\out\\scan.ovs", 1, u"D:\\out\\scan.ovs"},
      {u"D:\\out\\scan.bak", 1, u"D:\\out\\scan.bak"},  // an extension typed is the user's choice
      {u"D:\\out\\scan.", 1, u"D:\\out\\scan.ovs"},     // Windows would drop the trailing dot
      {u"D:\\out.d\\scan", 1, u"D:\\out.d\\scan.ovs"},  // a dot in a folder is no extension
      {u"D:\\out\\.hidden", 1, u"D:\\out\\.hidden.ovs"},
      {u"scan", 1, u"scan.ovs"},
      {u"D:scan", 1, u"D:scan.ovs"},
      {u"D:\\out\\scan", 2, u"D:\\out\\scan"},  // "All files" keeps the name as typed
      {u"D:\\out\\scan", 0, u"D:\\out\\scan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sessionSavePath(c.chosen, c.filter), c.expected)
        << std::string(c.chosen.begin(), c.chosen.end()) << " filter " << c.filter;
  }
}

}  // namespace
}  // namespace orvicel
