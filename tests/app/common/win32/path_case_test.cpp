/*
 * Checks fixPathCase, which rewrites a path in its buffer with the case and long names stored on
 * disk. The fixture builds a scratch tree whose folder name has spaces, so the system may give it
 * a short alias, and keeps the stored spelling in stored_. fixed runs the call in a buffer of a
 * chosen size, expects success and returns the resulting text.
 */
#include "app/common/win32/path_case.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/common/win32/wide_chars.h"
#include "tests/support/test_paths.h"
#include "tests/support/written_text.h"

namespace orvicel::win32 {
namespace {

namespace fs = std::filesystem;
using test::bufferHolding;
using test::textIn;
using test::toUtf16;

std::u16string shortPathOf(const std::u16string& path) {
  std::wstring shortPath(1024, L'\0');
  // On failure GetShortPathNameW returns 0, which leaves an empty string.
  shortPath.resize(GetShortPathNameW(asWide(path.c_str()), shortPath.data(), 1024));
  return std::u16string(asUtf16(shortPath.c_str()));
}

std::u16string lowered(std::u16string text) {
  // Only ASCII letters are lowered, which is enough for the fixture's names.
  for (char16_t& c : text) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + (u'a' - u'A'));
  }
  return text;
}

class FixPathCase : public ::testing::Test {
 protected:
  FixPathCase() : scratch_("fix-path-case") {
    fs::create_directories(scratch_ / "Long Folder Name" / "X");
    std::ofstream(scratch_ / "Long Folder Name" / "X" / "Report File.TXT") << "x";
    stored_ = toUtf16((scratch_ / "Long Folder Name" / "X" / "Report File.TXT").make_preferred());
  }

  std::u16string fixed(const std::u16string& path, std::size_t size) {
    // size is the buffer capacity in units; stored_.size() + 1 leaves room for exactly the text
    // and its terminator.
    auto buffer = bufferHolding(path, size);
    EXPECT_TRUE(fixPathCase(buffer));
    return textIn(buffer);
  }

  test::ScratchFolder scratch_;
  std::u16string stored_;
};

TEST_F(FixPathCase, GivesEachComponentItsStoredCase) {
  const std::u16string lower = lowered(stored_);
  const std::u16string result = fixed(lower, stored_.size() + 1);
  // The root, such as C:\, keeps the case it was given.
  EXPECT_EQ(result.substr(0, 3), lower.substr(0, 3)) << "the root stays as given";
  EXPECT_EQ(result.substr(3), stored_.substr(3));
}

TEST_F(FixPathCase, KeepsATrailingBackslash) {
  const std::u16string folder = toUtf16((scratch_ / "Long Folder Name" / "X").make_preferred()) + u"\\";
  EXPECT_TRUE(fixed(lowered(folder), folder.size() + 1).ends_with(u"\\Long Folder Name\\X\\"));
}

TEST_F(FixPathCase, TurnsShortNamesIntoLongOnes) {
  const std::u16string shortForm = shortPathOf(stored_);
  // On a volume without short names the short form equals the long one, so the remaining checks
  // would prove nothing.
  ASSERT_EQ(shortForm.find(u"Long Folder Name"), std::u16string::npos) << "no short name to test with";
  EXPECT_TRUE(fixed(shortForm, 1024).ends_with(u"\\Long Folder Name\\X\\Report File.TXT"));
}

TEST_F(FixPathCase, LeavesTheBufferAloneWhenTheLongNameDoesNotFit) {
  const std::u16string shortForm = shortPathOf(stored_);
  // A buffer sized for the short form cannot hold the longer long form, so the call must fail and
  // leave the text unchanged.
  auto buffer = bufferHolding(shortForm, shortForm.size() + 1);
  EXPECT_FALSE(fixPathCase(buffer));
  EXPECT_EQ(textIn(buffer), shortForm);
}

}  // namespace
}  // namespace orvicel::win32
