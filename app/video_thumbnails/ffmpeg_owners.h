// Owners of FFmpeg's objects, so that every path of a decode frees what it
// made, in the order FFmpeg needs.
#pragma once

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace orvicel {

struct IoContextDeleter {
  void operator()(AVIOContext* io) const {
    // FFmpeg may have replaced the buffer it was given; the one it holds
    // now is the one to free.
    av_freep(&io->buffer);
    avio_context_free(&io);
  }
};
struct FormatContextDeleter {
  void operator()(AVFormatContext* format) const { avformat_close_input(&format); }
};
struct CodecContextDeleter {
  void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct FrameDeleter {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketDeleter {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerDeleter {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

using IoContextOwner = std::unique_ptr<AVIOContext, IoContextDeleter>;
using FormatContextOwner = std::unique_ptr<AVFormatContext, FormatContextDeleter>;
using CodecContextOwner = std::unique_ptr<AVCodecContext, CodecContextDeleter>;
using FrameOwner = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketOwner = std::unique_ptr<AVPacket, PacketDeleter>;

}  // namespace orvicel
