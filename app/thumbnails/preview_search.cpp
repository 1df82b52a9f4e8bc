#include "app/thumbnails/preview_search.h"

#include <algorithm>
#include <new>
#include <optional>
#include <vector>

#include "filesystems/file_system/entry_to_memory.h"
#include "filesystems/search/pattern_scan.h"

namespace orvicel {
namespace {

constexpr std::size_t mebibyte = std::size_t{1} << 20;
// How much each kind reads before it gives up on finding its picture.
constexpr std::uint64_t rawFirstRead = mebibyte;
constexpr std::uint64_t rawRetriedRead = 6 * mebibyte;
constexpr std::uint64_t largePreviewRead = 10 * mebibyte;
constexpr std::uint64_t wholeSearchRead = 5 * mebibyte;
// A JPEG head counts only with more than this many bytes after it, and an
// end mark closer than this to where its search began belongs to a picture
// too small to be the preview (an inner thumbnail's, or noise).
constexpr std::size_t smallestPreview = 256;
// The end searches of two kinds pass over the picture's own thumbnail,
// whose end mark comes first: 128 KiB into a raf/x3f picture, a MiB on in
// the files whose large preview is read again.
constexpr std::size_t innerThumbnailBytes = 128 * 1024;
constexpr std::size_t largePreviewEndSkip = mebibyte;

struct FoundPictureRange {
  std::size_t offset;
  std::size_t length;
};

// Which markers may follow FF D8 FF in a JPEG head.
enum class HeadMarkers { any, tablesFirst };

bool admitsMarker(HeadMarkers markers, std::uint8_t marker) {
  const bool tables = marker == 0xDB || marker == 0xC4;
  return markers == HeadMarkers::tablesFirst ? tables : tables || marker == 0xE0 || marker == 0xE1;
}

bool isAppMarkerHead(std::span<const std::uint8_t> data, std::size_t head) {
  return data[head + 3] == 0xE0 || data[head + 3] == 0xE1;
}

std::span<const std::uint8_t> viewOf(const std::vector<std::byte>& data) {
  return {reinterpret_cast<const std::uint8_t*>(data.data()), data.size()};
}

// The first JPEG head (FF D8 FF and one of `markers`) at or after `from`
// with more than smallestPreview bytes after it.
std::optional<std::size_t> findJpegHead(std::span<const std::uint8_t> data, std::size_t from, HeadMarkers markers) {
  if (data.size() <= smallestPreview) return std::nullopt;
  constexpr scan::PatternEnds ffD8{2, {0xFF, 0xFF}, {0xD8, 0xD8}};
  const std::int64_t found =
      scan::findFirstMatch(data.data(), from, data.size() - smallestPreview, ffD8,
                           [&](std::size_t at) { return data[at + 2] == 0xFF && admitsMarker(markers, data[at + 3]); });
  if (found < 0) return std::nullopt;
  return static_cast<std::size_t>(found);
}

// The offset of the FF of the first FF D9 pair at or after `from`.
std::optional<std::size_t> findJpegEndMark(std::span<const std::uint8_t> data, std::size_t from) {
  if (data.size() < 2) return std::nullopt;
  constexpr scan::PatternEnds ffD9{2, {0xFF, 0xFF}, {0xD9, 0xD9}};
  const std::int64_t found =
      scan::findFirstMatch(data.data(), from, data.size() - 1, ffD9, [](std::size_t) { return true; });
  if (found < 0) return std::nullopt;
  return static_cast<std::size_t>(found);
}

// Extends `data` to the entry's first `bytes` bytes (all of it when it is
// shorter). False when the read fails, or it would take more than a found
// file may, or there is no memory for it.
bool readFirstBytes(PreviewReads& reads, std::vector<std::byte>& data, std::uint64_t bytes) {
  const std::uint64_t wanted = std::min(reads.size(), bytes);
  if (wanted > maxFoundFileBytes) return false;
  if (wanted <= data.size()) return true;
  const std::size_t had = data.size();
  try {
    data.resize(static_cast<std::size_t>(wanted));
  } catch (const std::bad_alloc&) {
    data.resize(had);
    return false;
  }
  const std::size_t read = reads.read(had, std::span(data).subspan(had));
  data.resize(had + read);
  return data.size() == wanted;
}

PreviewData withOutcome(PreviewOutcome outcome, PictureKind kind, std::vector<std::byte> bytes = {},
                        FoundPictureRange picture = {0, 0}) {
  PreviewData result;
  result.outcome = outcome;
  result.kind = kind;
  result.bytes = std::move(bytes);
  result.pictureOffset = picture.offset;
  result.pictureLength = picture.length;
  return result;
}

PreviewData wholeData(PreviewOutcome outcome, PictureKind kind, std::vector<std::byte> bytes) {
  const std::size_t length = bytes.size();
  return withOutcome(outcome, kind, std::move(bytes), {0, length});
}

// Plain pictures and JPEG files: the whole file, which a JPEG file must
// begin as one (whatever its size: a large file of garbage named .jpg is
// no more a picture than a small one).
PreviewData readWholePicture(PictureKind kind, PreviewReads& reads) {
  std::vector<std::byte> data;
  if (!readFirstBytes(reads, data, reads.size()) || data.empty()) return withOutcome(PreviewOutcome::notRead, kind);
  const std::span<const std::uint8_t> view = viewOf(data);
  const bool jpegHead = view.size() >= 3 && view[0] == 0xFF && view[1] == 0xD8 && view[2] == 0xFF;
  if (kind == PictureKind::jpeg && !jpegHead) return withOutcome(PreviewOutcome::notItsFormat, kind);
  return wholeData(PreviewOutcome::found, kind, std::move(data));
}

// crw, mos, raf, x3f: the first JPEG head of the first 5 MiB to its end.
std::optional<FoundPictureRange> findWholeSearchPicture(PictureKind kind, std::span<const std::uint8_t> data) {
  const std::optional<std::size_t> head = findJpegHead(data, 0, HeadMarkers::any);
  if (!head) return std::nullopt;
  std::size_t endFrom = *head;
  if (kind == PictureKind::thumbnailSkipped && data.size() - *head > innerThumbnailBytes) {
    endFrom += innerThumbnailBytes;
  }
  const std::optional<std::size_t> endMark = findJpegEndMark(data, endFrom);
  if (!endMark) return std::nullopt;
  return FoundPictureRange{*head, *endMark + 2 - *head};
}

// srw: the next head whose marker is DB or C4 after a first one. Kept from
// search to search: the heads the searches start from only move forward,
// so a later search needs the earlier answer only when it lies past them.
class SecondHeadSearch {
 public:
  std::optional<std::size_t> after(std::span<const std::uint8_t> data, std::size_t head) {
    const std::size_t from = head + 1;
    if (!searched_ || (found_ && *found_ < from) || from < searchedFrom_) {
      found_ = findJpegHead(data, from, HeadMarkers::tablesFirst);
      searchedFrom_ = from;
      searched_ = true;
    }
    return found_;
  }

 private:
  bool searched_ = false;
  std::size_t searchedFrom_ = 0;
  std::optional<std::size_t> found_;
};

struct RawSearch {
  std::optional<FoundPictureRange> picture;
  bool readFailed = false;
};

// RAW and TIFF files: the first JPEG head to its end, where an end mark too
// close to where its search began sends the search for a head on from that
// mark. Every pass starts its head search past the end mark the previous
// one met, so the passes end within the data. The files whose large preview
// is read again (kind 8) are read again once, on their first APP0/APP1
// head; the end is then sought a MiB into the file, and in later passes a
// MiB after the head found.
RawSearch findRawPicture(PictureKind kind, PreviewReads& reads, std::vector<std::byte>& data) {
  bool readAgain = false;
  SecondHeadSearch secondHeads;
  std::size_t from = 0;
  for (;;) {
    std::span<const std::uint8_t> view = viewOf(data);
    std::optional<std::size_t> head = findJpegHead(view, from, HeadMarkers::any);
    if (!head) return {};
    std::size_t endFrom = *head;
    if (kind == PictureKind::largePreview && !readAgain && isAppMarkerHead(view, *head)) {
      // The head lies within the first read's MiB, so the end search
      // begins after it.
      readAgain = true;
      if (!readFirstBytes(reads, data, largePreviewRead)) return {.picture = std::nullopt, .readFailed = true};
      view = viewOf(data);
      endFrom = largePreviewEndSkip;
    } else if (readAgain) {
      endFrom = *head + largePreviewEndSkip;
    } else if (kind == PictureKind::secondJpeg) {
      if (const std::optional<std::size_t> second = secondHeads.after(view, *head)) {
        head = second;
        endFrom = *second;
      }
    }
    // Nothing left past the skip: no end, rather than a search from before
    // the data's end backwards.
    if (endFrom >= view.size()) return {};
    const std::optional<std::size_t> endMark = findJpegEndMark(view, endFrom);
    if (!endMark) return {};
    const std::size_t distance = *endMark - endFrom;
    if (distance >= 1 && distance < smallestPreview && *endMark + 2 < view.size()) {
      from = *endMark;
      continue;
    }
    return {.picture = FoundPictureRange{*head, *endMark + 2 - *head}};
  }
}

PreviewData readRawPreview(PictureKind kind, PreviewReads& reads) {
  std::vector<std::byte> data;
  std::uint64_t limit = rawFirstRead;
  for (bool retried = false;; retried = true) {
    if (!readFirstBytes(reads, data, limit) || data.empty()) return withOutcome(PreviewOutcome::notRead, kind);
    const RawSearch search = findRawPicture(kind, reads, data);
    if (search.readFailed) return withOutcome(PreviewOutcome::notRead, kind);
    if (search.picture) return withOutcome(PreviewOutcome::found, kind, std::move(data), *search.picture);
    // nef files keep their preview further in: once more over 6 MiB, unless
    // the first read already held the whole file.
    if (kind != PictureKind::retriedRaw || retried || data.size() >= reads.size()) break;
    limit = rawRetriedRead;
  }
  return wholeData(PreviewOutcome::noEmbeddedPicture, kind, std::move(data));
}

PreviewData readWholeSearchPreview(PictureKind kind, PreviewReads& reads) {
  std::vector<std::byte> data;
  if (!readFirstBytes(reads, data, wholeSearchRead) || data.empty()) return withOutcome(PreviewOutcome::notRead, kind);
  if (const std::optional<FoundPictureRange> picture = findWholeSearchPicture(kind, viewOf(data))) {
    return withOutcome(PreviewOutcome::found, kind, std::move(data), *picture);
  }
  return wholeData(PreviewOutcome::noEmbeddedPicture, kind, std::move(data));
}

}  // namespace

PreviewData readPreviewData(PictureKind kind, PreviewReads& reads) {
  switch (kind) {
    case PictureKind::plain:
    case PictureKind::jpeg:
      return readWholePicture(kind, reads);
    case PictureKind::wholeSearch:
    case PictureKind::thumbnailSkipped:
      return readWholeSearchPreview(kind, reads);
    case PictureKind::tiffRaw:
    case PictureKind::secondJpeg:
    case PictureKind::retriedRaw:
    case PictureKind::tiff:
    case PictureKind::largePreview:
      return readRawPreview(kind, reads);
  }
  return withOutcome(PreviewOutcome::notAPicture, kind);
}

}  // namespace orvicel
