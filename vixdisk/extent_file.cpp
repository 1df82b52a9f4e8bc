/*
 * Turns ExtentFile's positioned, possibly partial transfers into all-or-nothing reads and writes,
 * and quotes UTF-16 names for error messages. Both loops split a request into chunks of at most
 * maxChunk and advance by what each call reports moving, retrying at the new offset until the
 * whole span is done.
 */
#include "vixdisk/extent_file.h"

#include <algorithm>

#include "platform/utf.h"
#include "vixdisk/text.h"

namespace orvicel::vixdisk {
namespace {

// Well below the 4 GiB - 1 a single call may move.
constexpr std::size_t maxChunk = std::size_t{1} << 30;

}  // namespace

Status readExactly(ExtentFile& file, std::uint64_t offset, std::span<std::byte> buffer, std::u16string_view name) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const std::size_t chunk = std::min(buffer.size() - done, maxChunk);
    const FileTransfer transfer = file.readAt(offset + done, buffer.subspan(done, chunk));
    if (transfer.systemError != 0) {
      return failure(vixDiskErrorRead,
                     "reading " + describeName(name) + " at byte " + std::to_string(offset + done) + " failed",
                     transfer.systemError);
    }
    // A transfer of zero bytes without an error means the file ended before the requested span,
    // which is reported as damage rather than filled with zeros.
    if (transfer.transferred == 0) {
      return failure(vixDiskErrorCorrupt, describeName(name) + " ends at byte " + std::to_string(offset + done) +
                                              ", before the data its tables point to");
    }
    // Counting at most chunk keeps done within the buffer even if a file reports more than was
    // asked.
    done += std::min<std::size_t>(transfer.transferred, chunk);
  }
  return success();
}

Status writeExactly(ExtentFile& file, std::uint64_t offset, std::span<const std::byte> data, std::u16string_view name) {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t chunk = std::min(data.size() - done, maxChunk);
    const FileTransfer transfer = file.writeAt(offset + done, data.subspan(done, chunk));
    // Unlike a read, a write that moves nothing fails even without a system error, so the loop
    // cannot spin forever.
    if (transfer.systemError != 0 || transfer.transferred == 0) {
      return failure(vixDiskErrorWrite,
                     "writing " + describeName(name) + " at byte " + std::to_string(offset + done) + " failed",
                     transfer.systemError);
    }
    done += std::min<std::size_t>(transfer.transferred, chunk);
  }
  return success();
}

std::string describeName(std::u16string_view name) {
  // Built piece by piece: "\"" + text + "\"" makes GCC 12 at -O3 warn about
  // an impossible overlapping copy.
  std::string quoted(1, '"');
  quoted += platform::utf16ToUtf8(name);
  quoted += '"';
  return quoted;
}

}  // namespace orvicel::vixdisk
