// orvicel-thumbnail: the driver's thumbnail command and its miniature
// recovery as a program of their own (thumbnail_command.h,
// miniature_recovery_command.h). It alone links FFmpeg, whose shared
// libraries would otherwise cost every start of the driver, which the
// end-to-end checks run thousands of times; `orvicel-driver thumbnail` and
// `orvicel-driver recover ... --miniatures` run it.
#include "tests/driver/miniature_recovery_command.h"
#include "tests/driver/thumbnail_command.h"

int main(int argc, char** argv) {
  if (const auto recovered = orvicel::test::runMiniatureRecoveryCommand(argc, argv)) return *recovered;
  return orvicel::test::runThumbnailCommand(argc, argv).value_or(2);
}
