// Linked into the test programs, fuzz targets and benchmarks that mount
// volumes: installs the file-system readers' table before any test runs,
// as the program's start-up does, and leaves it installed.
#include "disk/file_system_opener.h"
#include "filesystems/readers/file_system_readers.h"

namespace {

[[maybe_unused]] const bool installed = (orvicel::setFileSystemTable(orvicel::fileSystemReaders()), true);

}  // namespace
