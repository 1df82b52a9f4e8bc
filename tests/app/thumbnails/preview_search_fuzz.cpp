// The preview search over hostile bytes: byte 0 picks the kind, byte 1
// where reads start to fail (255: never), the rest is the entry's data.
// Whatever the bytes, the search ends, reads no more than its kind allows
// and places the picture inside the data it hands back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/thumbnails/preview_search.h"
#include "tests/app/thumbnails/buffer_preview_reads.h"

namespace {

constexpr orvicel::PictureKind kinds[] = {
    orvicel::PictureKind::plain,      orvicel::PictureKind::jpeg,         orvicel::PictureKind::tiffRaw,
    orvicel::PictureKind::secondJpeg, orvicel::PictureKind::wholeSearch,  orvicel::PictureKind::retriedRaw,
    orvicel::PictureKind::tiff,       orvicel::PictureKind::largePreview, orvicel::PictureKind::thumbnailSkipped,
};

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const orvicel::PictureKind kind = kinds[data[0] % std::size(kinds)];
  std::vector<std::byte> entry(reinterpret_cast<const std::byte*>(data + 2),
                               reinterpret_cast<const std::byte*>(data + size));
  const std::size_t failFrom = data[1] == 255 ? entry.size() : entry.size() * data[1] / 255;
  orvicel::test::BufferPreviewReads reads(std::move(entry));
  if (data[1] != 255) reads.failFrom(failFrom);

  const orvicel::PreviewData result = orvicel::readPreviewData(kind, reads);
  check(result.kind == kind);
  check(result.pictureOffset <= result.bytes.size());
  check(result.pictureLength <= result.bytes.size() - result.pictureOffset);
  check(result.bytes.size() <= reads.size());
  switch (result.outcome) {
    case orvicel::PreviewOutcome::notAPicture:
      check(false);
      break;
    case orvicel::PreviewOutcome::notRead:
    case orvicel::PreviewOutcome::notItsFormat:
      check(result.bytes.empty() && result.pictureLength == 0);
      break;
    case orvicel::PreviewOutcome::noEmbeddedPicture:
      check(result.pictureLength == result.bytes.size());
      break;
    case orvicel::PreviewOutcome::found: {
      check(result.pictureLength > 0);
      if (result.isEmbeddedJpeg()) {
        const auto picture = result.picture();
        check(picture.size() >= 4 && picture[0] == std::byte{0xFF} && picture[1] == std::byte{0xD8} &&
              picture[picture.size() - 2] == std::byte{0xFF} && picture.back() == std::byte{0xD9});
      }
      break;
    }
  }
  return 0;
}
