/*
 * Checks programFromCommandLine, which cuts a command line in place down to its program and
 * returns the kept length. It covers host programs whose first argument is the real target, quoted
 * paths, icon indexes, network paths and the empty line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/common/command_line.h"
#include "tests/support/written_text.h"

namespace orvicel {
namespace {

using test::bufferHolding;
using test::textIn;

struct PieceCase {
  std::u16string path;
  std::u16string expected;
};

TEST(CommandLine, ProgramFromCommandLine) {
  // rundll32, even quoted and in upper case, and an interpreter give way to their first argument.
  // A trailing comma index, including a negative one, is cut off. Environment names are left
  // unexpanded.
  const std::vector<PieceCase> cases{
      {u"rundll32.exe C:\\Windows\\System32\\shimgvw.dll,ImageView_Fullscreen %1",
       u"C:\\Windows\\System32\\shimgvw.dll"},
      {u"\"RUNDLL32.EXE\" shell32.dll,Control_RunDLL", u"shell32.dll"},
      {u"\"C:\\Program Files\\App\\app.exe\" \"%1\"", u"C:\\Program Files\\App\\app.exe"},
      {u"python.exe C:\\tools\\script.py", u"C:\\tools\\script.py"},
      {u"C:\\Windows\\app.exe,2", u"C:\\Windows\\app.exe"},
      {u"%SystemRoot%\\system32\\imageres.dll,-72", u"%SystemRoot%\\system32\\imageres.dll"},
      {u"\\\\server\\share\\tool.exe,1", u"\\\\server\\share\\tool.exe"},
      {u"notepad.exe", u"notepad.exe"},
      {u"", u""},
  };
  for (const PieceCase& c : cases) {
    // One unit of extra room holds the terminator the function looks for.
    auto buffer = bufferHolding(c.path, c.path.size() + 1);
    EXPECT_EQ(programFromCommandLine(buffer), c.expected.size());
    EXPECT_EQ(textIn(buffer), c.expected) << std::string(c.path.begin(), c.path.end());
  }
}

TEST(CommandLine, LeavesAnUnterminatedBufferAlone) {
  std::vector<char16_t> buffer{u'a', u',', u'1'};
  // With no terminator it returns 0 and leaves the buffer untouched.
  EXPECT_EQ(programFromCommandLine(buffer), 0u);
  EXPECT_EQ(std::u16string(buffer.begin(), buffer.end()), u"a,1");
}

}  // namespace
}  // namespace orvicel
