#include "filesystems/filedata/other_file_data.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace orvicel {
namespace {

std::atomic<NtfsFileData*> wiredNtfsFileData{nullptr};

}  // namespace

NtfsFileData* setNtfsFileData(NtfsFileData* data) { return wiredNtfsFileData.exchange(data); }

NtfsFileData& ntfsFileData() {
  NtfsFileData* const data = wiredNtfsFileData.load();
  if (data == nullptr) {
    std::fputs("orvicel: NTFS data read with no NTFS file data wired (app/startup/program_wiring)\n", stderr);
    std::abort();
  }
  return *data;
}

}  // namespace orvicel
