#include "app/video_thumbnails/video_thumbnail.h"

#include <cerrno>
#include <optional>

extern "C" {
#include <libavutil/dict.h>
#include <libavutil/error.h>
}

#include "app/video_thumbnails/boxed_frame.h"
#include "app/video_thumbnails/entry_video_bytes.h"
#include "app/video_thumbnails/ffmpeg_owners.h"
#include "app/video_thumbnails/scaled_frame.h"
#include "app/video_thumbnails/video_io_context.h"

namespace orvicel {
namespace {

constexpr int ioBufferSize = 32'768;
// Packets read before the search for a frame gives up.
constexpr int maxPacketsRead = 1'555;

// A container that names other files or addresses (a playlist, a
// concatenation list) must not make the decoder open them: only the
// entry's own bytes are read.
int refuseToOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

struct OpenedInput {
  IoContextOwner io;
  FormatContextOwner format;
};

std::optional<VideoThumbnailOutcome> openInput(VideoReader& reader, OpenedInput& input) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferSize));
  if (buffer == nullptr) return VideoThumbnailOutcome::outOfMemory;
  input.io.reset(avio_alloc_context(buffer, ioBufferSize, 0, &reader, &VideoReader::readPacket, nullptr,
                                    &VideoReader::seekTo));
  if (input.io == nullptr) {
    av_free(buffer);
    return VideoThumbnailOutcome::outOfMemory;
  }
  input.io->seekable = AVIO_SEEKABLE_NORMAL;

  AVFormatContext* format = avformat_alloc_context();
  if (format == nullptr) return VideoThumbnailOutcome::outOfMemory;
  format->pb = input.io.get();
  format->flags |= AVFMT_FLAG_CUSTOM_IO;
  format->io_open = refuseToOpen;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "probesize", "662144", 0);
  av_dict_set(&options, "analyzeduration", "10000000", 0);
  // On failure FFmpeg frees the format context itself.
  const int opened = avformat_open_input(&format, nullptr, nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) return reader.readFailed() ? VideoThumbnailOutcome::readFailed : VideoThumbnailOutcome::notDecodable;
  input.format.reset(format);
  if (avformat_find_stream_info(format, nullptr) < 0) {
    return reader.readFailed() ? VideoThumbnailOutcome::readFailed : VideoThumbnailOutcome::notDecodable;
  }
  return std::nullopt;
}

int firstVideoStream(const AVFormatContext& format) {
  for (unsigned index = 0; index < format.nb_streams; ++index) {
    const AVCodecParameters* parameters = format.streams[index]->codecpar;
    if (parameters != nullptr && parameters->codec_type == AVMEDIA_TYPE_VIDEO) return static_cast<int>(index);
  }
  return -1;
}

CodecContextOwner openDecoder(const AVCodecParameters& parameters) {
  const AVCodec* decoder = avcodec_find_decoder(parameters.codec_id);
  if (decoder == nullptr) return nullptr;
  CodecContextOwner codec(avcodec_alloc_context3(decoder));
  if (codec == nullptr || avcodec_parameters_to_context(codec.get(), &parameters) < 0) return nullptr;
  // A stream may announce a small picture and carry a huge one: the
  // decoder refuses frames beyond what a thumbnail would ever scale.
  codec->max_pixels = maxFramePixels;
  if (avcodec_open2(codec.get(), decoder, nullptr) < 0) return nullptr;
  return codec;
}

// The decode of one stream's frames until one is worth showing.
class FrameSearch {
 public:
  FrameSearch(AVCodecContext& codec, AVFrame& frame, ThumbnailBox box) : codec_(codec), frame_(frame), box_(box) {}

  // Sends a packet (none drains the decoder) and takes every frame it
  // gives; true once the search has ended, with a picture or without.
  bool offer(const AVPacket* packet) {
    const int sent = avcodec_send_packet(&codec_, packet);
    // A damaged packet is skipped; the next one may decode.
    if (sent < 0 && sent != AVERROR(EAGAIN)) return false;
    while (avcodec_receive_frame(&codec_, &frame_) >= 0) {
      BoxedFrame boxed = boxFrame(frame_, box_);
      av_frame_unref(&frame_);
      switch (boxed.outcome) {
        case BoxedFrameOutcome::blank: continue;
        case BoxedFrameOutcome::made: result_ = {VideoThumbnailOutcome::made, std::move(boxed.bmp)}; return true;
        case BoxedFrameOutcome::outOfBounds: result_ = {VideoThumbnailOutcome::notDecodable, {}}; return true;
        case BoxedFrameOutcome::failed: result_ = {VideoThumbnailOutcome::outOfMemory, {}}; return true;
      }
    }
    return false;
  }

  // The picture, or why there is none: a search that never ended found
  // only blank frames, or none before the data (or a read) ended.
  VideoThumbnail take(const VideoReader& reader) {
    if (result_) return std::move(*result_);
    return {reader.readFailed() ? VideoThumbnailOutcome::readFailed : VideoThumbnailOutcome::noPicture, {}};
  }

 private:
  AVCodecContext& codec_;
  AVFrame& frame_;
  ThumbnailBox box_;
  std::optional<VideoThumbnail> result_;
};

}  // namespace

VideoThumbnail makeVideoThumbnail(VideoBytes& bytes, ThumbnailBox box) {
  if (!pictureSizeAllowed(box) || bytes.size() == 0) {
    return {VideoThumbnailOutcome::badRequest, {}};
  }
  VideoReader reader(bytes);
  OpenedInput input;
  if (const auto failed = openInput(reader, input)) return {*failed, {}};
  AVFormatContext& format = *input.format;

  const int stream = firstVideoStream(format);
  if (stream < 0) return {VideoThumbnailOutcome::notDecodable, {}};
  const AVCodecParameters& parameters = *format.streams[stream]->codecpar;
  if (!frameSizeAllowed(parameters.width, parameters.height)) return {VideoThumbnailOutcome::notDecodable, {}};
  // Only the chosen stream is demuxed: the others' packets are dropped
  // before they cost a read of their own.
  for (unsigned index = 0; index < format.nb_streams; ++index) {
    if (static_cast<int>(index) != stream) format.streams[index]->discard = AVDISCARD_ALL;
  }
  const CodecContextOwner codec = openDecoder(parameters);
  if (codec == nullptr) return {VideoThumbnailOutcome::notDecodable, {}};
  const FrameOwner frame(av_frame_alloc());
  const PacketOwner packet(av_packet_alloc());
  if (frame == nullptr || packet == nullptr) return {VideoThumbnailOutcome::outOfMemory, {}};

  FrameSearch search(*codec, *frame, box);
  for (int packets = 0; packets < maxPacketsRead; ++packets) {
    if (av_read_frame(&format, packet.get()) < 0) break;
    const bool ours = packet->stream_index == stream;
    const bool ended = ours && search.offer(packet.get());
    av_packet_unref(packet.get());
    if (ended) return search.take(reader);
  }
  // Frames the decoder still holds (reordered or delayed) come out when it
  // is drained.
  search.offer(nullptr);
  return search.take(reader);
}

VideoThumbnail makeVideoThumbnail(const VideoEntry& video, ThumbnailBox box, std::span<std::byte> work) {
  EntryVideoBytes bytes(video, work);
  return makeVideoThumbnail(bytes, box);
}

}  // namespace orvicel
