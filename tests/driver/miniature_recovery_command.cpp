/*
 * Runs `recover <image> <folder> --miniatures`. It opens the image and runs the same recoverVolume
 * walk as recovery, but with a MiniatureSaver attached that draws through FfmpegDrawing. Once the
 * walk is done it prints one JSON line of the saver's counters: one per miniature kind, then the
 * count of entries without a miniature. FFmpeg's own log is silenced before anything is decoded.
 */
#include "tests/driver/miniature_recovery_command.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/thumbnail_view/miniature_saver.h"
#include "app/video_thumbnails/picture_tile.h"
#include "app/video_thumbnails/video_thumbnail.h"
#include "platform/utf.h"
#include "tests/driver/explored_image.h"
#include "tests/driver/json_line.h"
#include "tests/driver/tree_recovery.h"

namespace orvicel::test {
namespace {

// The tiles as FFmpeg draws them: the driver has no picture library, so
// pictures only FFmpeg's decoders know (JPEG, PNG) are drawn.
class FfmpegDrawing final : public MiniatureDrawing {
 public:
  std::vector<std::byte> drawnPicture(const TileSource& source, int width, int height) override {
    // A picture that fails to decode yields an empty buffer through value_or.
    return decodePictureTile(source.decoded(), {width, height}, 0xFFFFFF).value_or(std::vector<std::byte>{});
  }
  std::vector<std::byte> videoFrame(MountedVolume& volume, const FileSystem& fileSystem, CarvedFileData& carved,
                                    const ScanEntry& entry, int width, int height) override {
    // Each frame gets a fresh 256 KiB work buffer. Any outcome other than made gives an empty
    // buffer.
    std::vector<std::byte> work(256 * 1024);
    VideoThumbnail frame = makeVideoThumbnail(VideoEntry{fileSystem, volume, carved, entry}, {width, height}, work);
    return frame.outcome == VideoThumbnailOutcome::made ? std::move(frame.bmp) : std::vector<std::byte>{};
  }
};

// These names are the keys of the counts line. A value outside the enumeration gives "?".
std::string_view kindName(MiniatureKind kind) {
  switch (kind) {
    case MiniatureKind::exifThumbnail: return "exif_thumbnail";
    case MiniatureKind::rawPreview: return "raw_preview";
    case MiniatureKind::drawnPicture: return "drawn_picture";
    case MiniatureKind::videoFrame: return "video_frame";
  }
  return "?";
}

int recoverMiniatures(const std::string& image, const std::string& folder) {
  av_log_set_level(AV_LOG_QUIET);
  ExploredImage explored;
  // An image that does not open ends the command with exit code 2.
  if (!explored.open(image)) return 2;
  FfmpegDrawing drawing;
  MiniatureSaver saver(drawing, nullptr);
  // The walk runs without reassembly. Each entry's JSON line goes to standard output before the
  // counts line.
  recoverVolume(explored.disk.volume, explored.wiring.saving(), *explored.reader, platform::utf8ToUtf16(folder), {},
                stdout, /*reassemble=*/false, &saver);
  JsonLine counts;
  // Reads each kind's atomic counter by index, from 0 up to miniatureKindCount, after the walk has
  // ended.
  for (std::size_t kind = 0; kind < miniatureKindCount; ++kind) {
    counts.number(kindName(static_cast<MiniatureKind>(kind)), saver.counts().saved[kind].load());
  }
  counts.number("without_miniature", saver.counts().withoutMiniature.load());
  std::fputs(counts.finish().c_str(), stdout);
  // Once the image has opened the exit code is 0, whatever happened to single files.
  return 0;
}

}  // namespace

std::optional<int> runMiniatureRecoveryCommand(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  // Words that are not this command give nothing, so the caller can try its other commands.
  if (words.empty() || words[0] != "recover" || words.back() != "--miniatures") return std::nullopt;
  // Exactly recover, image, folder and flag are accepted; any other count is a usage error with
  // exit code 2.
  if (words.size() != 4) {
    std::fputs("usage: orvicel-driver recover <image> <folder> --miniatures\n", stderr);
    return 2;
  }
  return recoverMiniatures(std::string(words[1]), std::string(words[2]));
}

}  // namespace orvicel::test
