/*
 * Checks the system-facing helpers against the running machine. They cover case tables built from
 * the system conversion and error texts from the system's message table, with and without the
 * code. Also covered are volume geometry for a missing drive, file system size, the packed version
 * queries, and the Windows-1250 widening table against code page 1250.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "app/common/win32/system_case_conversion.h"
#include "app/common/win32/system_error_text.h"
#include "app/common/win32/system_info.h"
#include "app/common/win32/volume_info.h"
#include "core/windows1250.h"
#include "tests/support/written_text.h"

namespace orvicel::win32 {
namespace {

using test::writtenText;

// The system's tables pair what the machine's code page and Unicode pair;
// the zero byte and unit inside the buffers do not stop the conversion.
TEST(SystemCaseConversion, GivesTheTablesOfTheAnsiCodePageAndOfUtf16) {
  // The tables are built on the heap because the unit tables hold an entry for every 16-bit value,
  // up to 0xFFFF.
  const auto tables = std::make_unique<CaseTables>();
  fillCaseTables(*tables, systemCaseConversion());
  EXPECT_EQ(tables->upperByte['q'], 'Q');
  EXPECT_EQ(tables->lowerByte['Q'], 'q');
  EXPECT_EQ(tables->upperByte[0], 0);
  EXPECT_EQ(tables->upperUnit[u'\u00E4'], u'\u00C4');  // a with diaeresis
  EXPECT_EQ(tables->lowerUnit[u'\u0416'], u'\u0436');  // Cyrillic zhe
  EXPECT_EQ(tables->upperUnit[u'\u017C'], u'\u017B');  // z with dot above
  EXPECT_EQ(tables->upperUnit[u'7'], u'7');
  // The last unit is not a letter and maps to itself.
  EXPECT_EQ(tables->upperUnit[0xFFFF], 0xFFFF);
  // Both Western and Central European code pages hold a and A with
  // diaeresis at these bytes.
  if (GetACP() == 1252 || GetACP() == 1250) {
    EXPECT_EQ(tables->upperByte[0xE4], 0xC4);
    EXPECT_EQ(tables->lowerByte[0xC4], 0xE4);
  }
}

TEST(SystemErrorText, GivesTheSystemsMessageWithoutItsEnding) {
  const std::u16string message = writtenText(512, [](std::span<char16_t> out) {
    systemErrorText(ERROR_FILE_NOT_FOUND, out, false);
  });
  ASSERT_FALSE(message.empty());
  EXPECT_NE(message, u"Error!");
  // No period, line feed or carriage return may remain at the end of the text.
  EXPECT_FALSE(message.ends_with(u".") || message.ends_with(u"\n") || message.ends_with(u"\r")) ;
  const std::u16string withCode = writtenText(512, [](std::span<char16_t> out) {
    systemErrorText(ERROR_FILE_NOT_FOUND, out, true);
  });
  // With the code shown, the code comes first in hexadecimal without padding, then the same text
  // in parentheses; ERROR_FILE_NOT_FOUND is 2.
  EXPECT_EQ(withCode, u"0x2 (" + message + u")");
}

TEST(SystemErrorText, SaysErrorForACodeTheSystemDoesNotKnow) {
  // An unknown code falls back to Error!, also inside the parentheses when the code is shown in
  // uppercase hex.
  EXPECT_EQ(writtenText(64, [](std::span<char16_t> out) { systemErrorText(0x2FFFFFFF, out, false); }), u"Error!");
  EXPECT_EQ(writtenText(64, [](std::span<char16_t> out) { systemErrorText(0x2FFFFFFF, out, true); }),
            u"0x2FFFFFFF (Error!)");
}

TEST(VolumeGeometry, MarksTheStartUnknownAndLeavesTheRestWhenTheVolumeCannotBeOpened) {
  // Preset values reveal which fields a failed call touches: only startSector is set, to
  // UINT64_MAX.
  VolumeGeometry geometry{0, 4096, 7};
  EXPECT_FALSE(volumeGeometry(u'Q', geometry));  // no drive Q: under the test prefix
  EXPECT_EQ(geometry.startSector, UINT64_MAX);
  EXPECT_EQ(geometry.bytesPerSector, 4096u);
  EXPECT_EQ(geometry.diskNumber, 7u);
}

TEST(FileSystemTotalBytes, SizesTheSystemDriveAndNothingForAMissingRoot) {
  EXPECT_GT(fileSystemTotalBytes(u"C:\\"), 0U);
  // An unreachable UNC root gives zero bytes instead of an error.
  EXPECT_EQ(fileSystemTotalBytes(u"\\\\no-such-server\\share\\"), 0U);
}

TEST(SystemInfo, VersionQueriesAgree) {
  const std::int32_t packed = packedWindowsVersion();
  EXPECT_GE(packed, 0x51);
  // Both predicates must agree with thresholds on the same packed number, so all three queries
  // read one version.
  EXPECT_EQ(isVistaOrLater(), packed >= 0x60);
  EXPECT_EQ(isBeforeWindows8(), packed < 0x62);
}

TEST(Windows1250, MatchesTheSystemsCodePage) {
  // Only the upper half, from 0x80 to 0xFF, is compared one byte at a time.
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    const char narrow = static_cast<char>(byte);
    wchar_t wide = 0;
    ASSERT_EQ(MultiByteToWideChar(1250, 0, &narrow, 1, &wide, 1), 1);
    EXPECT_EQ(static_cast<char16_t>(wide), widenWindows1250(static_cast<std::uint8_t>(byte))) << byte;
  }
}

}  // namespace
}  // namespace orvicel::win32
