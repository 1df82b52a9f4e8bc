/*
 * Forwards an imaging job's writes to its file; finish closes the file, and succeeds at once when
 * it is not open.
 */
#include "imaging/image_sink.h"

namespace orvicel {

platform::IoStatus FileImageSink::writeAt(std::uint64_t offset, std::span<const std::byte> data) {
  return file_.writeAt(offset, data);
}

platform::SystemStatus FileImageSink::finish() {
  if (!file_.isOpen()) return {};
  return file_.close();
}

}  // namespace orvicel
