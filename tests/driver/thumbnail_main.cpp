// orvicel-thumbnail: the driver's thumbnail command as a program of its own
// (thumbnail_command.h). It alone links FFmpeg, whose shared libraries
// would otherwise cost every start of the driver, which the end-to-end
// checks run thousands of times; `orvicel-driver thumbnail` runs it.
#include "tests/driver/thumbnail_command.h"

int main(int argc, char** argv) {
  return orvicel::test::runThumbnailCommand(argc, argv).value_or(2);
}
