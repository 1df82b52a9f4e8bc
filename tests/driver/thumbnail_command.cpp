/*
 * Makes one thumbnail of a file on a volume image, writes it as a BMP and prints one JSON line
 * about the outcome. The entry is found by walking the explored volume, either by path or, when
 * the entry word is a positive number, as the N-th carved file; for that case a deep scan runs
 * first so that carved files are listed. Videos go through the video thumbnailer. Other files have
 * their preview bytes extracted and decoded from memory by the same decoder, with an Exif
 * thumbnail chosen for a JPEG when the tile chooser picks it. The exit is 0 when a thumbnail is
 * made and written, 1 when none is made, and 2 for usage, opening, lookup, deep-scan or write
 * failures.
 */
#include "tests/driver/thumbnail_command.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/startup/program_wiring.h"
#include "app/thumbnails/preview_data.h"
#include "app/thumbnails/tile_jpeg_source.h"
#include "app/video_thumbnails/video_thumbnail.h"
#include "disk/drive_settings.h"
#include "disk/fs_kind.h"
#include "disk/mount.h"
#include "disk/source_with_volume.h"
#include "filesystems/file_system/file_system.h"
#include "filesystems/store/scan_entry_codes.h"
#include "platform/file.h"
#include "platform/utf.h"
#include "scan/exploration.h"
#include "tests/app/video_thumbnails/memory_video_bytes.h"
#include "tests/driver/explored_image.h"
#include "tests/driver/json_line.h"
#include "tests/driver/listing_folder_reader.h"
#include "tests/driver/mount_messages.h"
#include "tests/driver/scan_command.h"
#include "tests/driver/volume_walk.h"

namespace orvicel::test {
namespace {

struct ThumbnailArguments {
  std::string image;
  std::string entry;  // a path, or the number of a carved file
  std::string output;
  // 192 by 144 unless --size names another box.
  ThumbnailBox box{192, 144};
};

std::optional<int> positiveNumber(std::string_view text) {
  // At most five digits, so the value always fits an int; zero is none. "00007" gives 7, while
  // "123456" and "00000" give none.
  if (text.empty() || text.size() > 5 || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const int value = std::stoi(std::string(text));
  return value > 0 ? std::optional<int>(value) : std::nullopt;
}

std::optional<ThumbnailBox> parseBox(std::string_view text) {
  // Split at the first 'x': "320x240" gives 320 by 240, while "320x" and "x240" fail on their
  // empty side.
  const std::size_t x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const auto width = positiveNumber(text.substr(0, x));
  const auto height = positiveNumber(text.substr(x + 1));
  if (!width || !height) return std::nullopt;
  return ThumbnailBox{*width, *height};
}

std::optional<ThumbnailArguments> parse(const std::vector<std::string_view>& words) {
  // Four words (command, image, entry, output) or six, where the last two must be --size and its
  // box.
  if (words.size() != 4 && words.size() != 6) return std::nullopt;
  ThumbnailArguments arguments{.image = std::string(words[1]), .entry = std::string(words[2]),
                               .output = std::string(words[3])};
  if (words.size() == 6) {
    const auto box = words[4] == "--size" ? parseBox(words[5]) : std::nullopt;
    if (!box) return std::nullopt;
    arguments.box = *box;
  }
  return arguments;
}

std::u16string lowerCaseExtension(std::u16string_view path) {
  // Only the part after the last '/' is looked at, and upper-case ASCII is folded: "/a/Clip.MP4"
  // gives "mp4", while "/a.b/c" has no dot in its leaf and gives an empty text.
  const std::size_t slash = path.rfind(u'/');
  const std::u16string_view leaf = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = leaf.rfind(u'.');
  if (dot == std::u16string_view::npos) return {};
  std::u16string extension(leaf.substr(dot + 1));
  for (char16_t& c : extension) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return extension;
}

bool namesVideo(std::u16string_view path) {
  return isVideoExtension(platform::utf16ToUtf8(lowerCaseExtension(path)));
}

// The entry the command names: the file at its path, or the N-th carved
// file in the order the walk meets them.
std::optional<WalkedEntry> findEntry(FolderReader& reader, const std::string& wanted) {
  // An entry made only of digits is always taken as a carved number, never as a path.
  const std::optional<int> carvedNumber = positiveNumber(wanted);
  const std::u16string path = platform::utf8ToUtf16(wanted);
  std::optional<WalkedEntry> found;
  int carvedSeen = 0;
  walkVolume(reader, [&](const WalkedEntry& walked) {
    // The walk still visits the rest of the volume after a match; the callback just ignores it, so
    // the first match wins.
    if (found || walked.folder) return;
    if (carvedNumber) {
      // Counting only carved files, in walk order, with number 1 for the first.
      if (walked.record.kind == entryKindCarved && ++carvedSeen == *carvedNumber) found = walked;
    } else if (walked.path == path) {
      found = walked;
    }
  });
  return found;
}

const char* outcomeName(VideoThumbnailOutcome outcome) {
  switch (outcome) {
    case VideoThumbnailOutcome::made: return "made";
    case VideoThumbnailOutcome::badRequest: return "bad_request";
    case VideoThumbnailOutcome::readFailed: return "read_failed";
    case VideoThumbnailOutcome::notDecodable: return "not_decodable";
    case VideoThumbnailOutcome::noPicture: return "no_picture";
    case VideoThumbnailOutcome::outOfMemory: return "out_of_memory";
  }
  return "?";
}

const char* previewOutcomeName(PreviewOutcome outcome) {
  switch (outcome) {
    case PreviewOutcome::notAPicture: return "not_a_picture";
    case PreviewOutcome::notRead: return "not_read";
    case PreviewOutcome::notItsFormat: return "not_its_format";
    case PreviewOutcome::noEmbeddedPicture: return "no_embedded_picture";
    case PreviewOutcome::found: return "found";
  }
  return "?";
}

struct Made {
  VideoThumbnail thumbnail;
  std::optional<PreviewOutcome> preview;  // for a picture
  bool fromExifThumbnail = false;         // a picture drawn from its camera's thumbnail
};

// The bytes are copied into a memory source so the video decoder can read a picture.
VideoThumbnail decodedPicture(std::span<const std::byte> picture, ThumbnailBox box) {
  MemoryVideoBytes bytes({picture.begin(), picture.end()});
  return makeVideoThumbnail(bytes, box);
}

// A video's frame, or a picture's preview bytes decoded the same way.
Made makeThumbnail(MountedVolume& volume, const SavingContext& saving, const WalkedEntry& walked, ThumbnailBox box) {
  const FileSystem& fileSystem = fileSystemOf(volume);
  // One 256 KiB work buffer serves both the video and the preview path.
  std::vector<std::byte> work(256 * 1024);
  // Videos are chosen by the extension of the path alone.
  if (namesVideo(walked.path)) {
    const VideoEntry video{fileSystem, volume, saving.carved, walked.record};
    return {makeVideoThumbnail(video, box, work), std::nullopt};
  }
  const std::size_t slash = walked.path.rfind(u'/');
  // With no slash, npos plus one wraps to 0, so the whole path is the name.
  const PreviewData preview = extractPreviewData(PreviewSource{fileSystem, volume, saving.carved}, walked.record,
                                                 std::u16string_view(walked.path).substr(slash + 1), work);
  const std::span<const std::byte> picture = preview.picture();
  // An empty picture reports notDecodable, with the preview outcome saying why nothing was found.
  if (picture.empty()) return {{VideoThumbnailOutcome::notDecodable, {}}, preview.outcome};
  // The tiles' choice: a camera's Exif thumbnail where it serves the box,
  // the whole picture when it does not or does not decode.
  if (preview.isEmbeddedJpeg() || preview.kind == PictureKind::jpeg) {
    const TileJpeg chosen = tileJpegSource(picture, box.width, box.height);
    // An Exif thumbnail that does not decode falls through to decoding the whole picture.
    if (chosen.source == TileJpegSource::exifThumbnail) {
      VideoThumbnail fromThumbnail = decodedPicture(chosen.bytes, box);
      if (fromThumbnail.outcome == VideoThumbnailOutcome::made) return {std::move(fromThumbnail), preview.outcome, true};
    }
  }
  return {decodedPicture(picture, box), preview.outcome};
}

bool writeFile(const std::string& path, const std::vector<std::byte>& bytes) {
  auto file = platform::File::open(platform::utf8ToUtf16(path), platform::FileOpenMode::createOrTruncate);
  if (!file.ok()) return false;
  const platform::IoStatus status = file.value().write(bytes);
  return status.ok() && status.transferred == bytes.size();
}

int runThumbnail(const ThumbnailArguments& arguments) {
  // libav's log is silenced so that the JSON line is the only output.
  av_log_set_level(AV_LOG_QUIET);
  ExploredImage explored;
  if (!explored.open(arguments.image)) return 2;
  MountedVolume& volume = explored.disk.volume;
  ListingFolderReader& reader = *explored.reader;
  // A deep scan runs only for a carved number; none from deepScanVolume means this file system has
  // no deep scan, and the command exits with 2.
  if (positiveNumber(arguments.entry) &&
      !deepScanVolume(explored.wiring, volume, explored.exploration, *explored.checks, {})) {
    std::fputs("orvicel-driver: the volume's file system has no deep scan\n", stderr);
    return 2;
  }
  const std::optional<WalkedEntry> walked = findEntry(reader, arguments.entry);
  if (!walked) {
    std::fputs("orvicel-driver: no such entry\n", stderr);
    return 2;
  }

  // The timing covers only making the thumbnail, not the walk or the write.
  const auto started = std::chrono::steady_clock::now();
  const Made made = makeThumbnail(volume, explored.wiring.saving(), *walked, arguments.box);
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  const bool madeOne = made.thumbnail.outcome == VideoThumbnailOutcome::made;
  const bool written = madeOne && writeFile(arguments.output, made.thumbnail.bmp);

  JsonLine line;
  line.text("path", walked->path)
      .flag("video", !made.preview.has_value())
      .text("outcome", std::string_view(outcomeName(made.thumbnail.outcome)))
      .number("width", static_cast<std::uint64_t>(arguments.box.width))
      .number("height", static_cast<std::uint64_t>(arguments.box.height))
      .number("microseconds", static_cast<std::uint64_t>(took.count()));
  if (made.preview) {
    line.text("preview", std::string_view(previewOutcomeName(*made.preview)))
        .flag("exif_thumbnail", made.fromExifThumbnail);
  }
  // written appears only when a thumbnail was made, since nothing is written otherwise.
  if (madeOne) line.flag("written", written);
  std::fputs(line.finish().c_str(), stdout);
  // Made but not written exits with 2; not made exits with 1.
  if (madeOne && !written) return 2;
  return madeOne ? 0 : 1;
}

}  // namespace

std::optional<int> runThumbnailCommand(int argc, char** argv) {
  const std::vector<std::string_view> words(argv + 1, argv + argc);
  // Words that are not this command give none so other commands can be tried; a malformed line
  // prints the usage and exits with 2.
  if (words.empty() || words[0] != "thumbnail") return std::nullopt;
  const std::optional<ThumbnailArguments> arguments = parse(words);
  if (!arguments) {
    std::fputs("usage: orvicel-driver thumbnail <image> <entry path or carved number> <out.bmp> [--size WxH]\n",
               stderr);
    return 2;
  }
  return runThumbnail(*arguments);
}

}  // namespace orvicel::test
