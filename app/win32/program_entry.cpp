// Entry point of Orvicel.exe.
//
// The program's windows are not part of the program yet. This entry wires
// the readers (the composition root), opens nothing, makes sure that the
// libraries the program ships with are linked in and agree with the headers
// it was compiled against, and exits without showing a window: 0 when they
// agree, 1 otherwise.

#include <windows.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}
#include <zlib.h>

#include <cstring>

#include "app/controls/read_errors/win32/read_error_dialogs.h"
#include "app/startup/program_wiring.h"
#include "disk/source_with_volume.h"

namespace {

bool linkedLibrariesMatchHeaders() {
  return avformat_version() == LIBAVFORMAT_VERSION_INT && avcodec_version() == LIBAVCODEC_VERSION_INT &&
         avutil_version() == LIBAVUTIL_VERSION_INT && swscale_version() == LIBSWSCALE_VERSION_INT &&
         std::strcmp(zlibVersion(), ZLIB_VERSION) == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const orvicel::ProgramWiring wiring;
  // The source the explorer will read, its events shown by the read-error
  // and device-wait dialogs.
  orvicel::SourceWithVolume explored;
  orvicel::win32::installWindowDiskEvents(&explored.source);
  const int result = linkedLibrariesMatchHeaders() ? 0 : 1;
  orvicel::win32::installWindowDiskEvents(nullptr);
  return result;
}
