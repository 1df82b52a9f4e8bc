// Entry point of Orvicel.exe.
//
// The program's start-up sequence and windows are not part of the program yet.
// This entry only makes sure that the libraries the program ships with are
// linked in and agree with the headers it was compiled against, and exits
// without showing a window: 0 when they agree, 1 otherwise.

#include <windows.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswscale/swscale.h>
}
#include <zlib.h>

#include <cstring>

namespace {

bool linkedLibrariesMatchHeaders() {
  return avformat_version() == LIBAVFORMAT_VERSION_INT && avcodec_version() == LIBAVCODEC_VERSION_INT &&
         avutil_version() == LIBAVUTIL_VERSION_INT && swscale_version() == LIBSWSCALE_VERSION_INT &&
         std::strcmp(zlibVersion(), ZLIB_VERSION) == 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return linkedLibrariesMatchHeaders() ? 0 : 1; }
