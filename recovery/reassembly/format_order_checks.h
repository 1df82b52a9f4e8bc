// The checks of the formats whose structure tells whether an order of
// clusters is the file's (order_check.h): each a pure function over the
// bytes assembled so far and the file's size.
#pragma once

#include <cstdint>
#include <span>

#include "recovery/reassembly/order_check.h"

namespace orvicel {

// Chunk lengths and CRCs up to IEND at the file's end.
OrderVerdict checkPngOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// Segments, then the entropy-coded data: Huffman-decoded block by block
// (baseline), restart markers in sequence and at their interval, as many
// MCUs as the frame holds, EOI at the end.
OrderVerdict checkJpegOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// Entropy-coded data as a cluster in the middle of a JPEG holds it: every
// 0xFF stuffed, a restart marker, fill, or the EOI (after which the
// cluster's rest is no part of the file); not one byte value throughout.
bool mayContinueJpeg(std::span<const std::uint8_t> cluster);
// Local headers, each member inflated and its CRC-32 compared, the central
// directory's offsets, the end record at the file's end.
OrderVerdict checkZipOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// The top-level boxes to the file's end, then every sample the sample
// tables (stco/co64, stsc, stsz) place: inside the media data, and for
// AVC/HEVC video its NAL units summing to the sample's size.
OrderVerdict checkMp4Order(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// Pages, each with its CRC and its stream's sequence number.
OrderVerdict checkOggOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// The chain of MPEG audio frames (after an ID3v2 tag), each header like
// the first, to the file's end or an ID3v1 tag there.
OrderVerdict checkMpegAudioOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// The RIFF chunks to the file's end, every chunk of the movie list named
// as a stream's, and the index's offsets landing on chunks of its names.
OrderVerdict checkAviOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// The cross-reference table's offsets landing on their objects, and the
// trailer at the file's end.
OrderVerdict checkPdfOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// Text against noise: UTF-8 or single-byte text without control bytes.
OrderVerdict checkTextOrder(std::span<const std::uint8_t> bytes, std::uint64_t fileSize);
// A cluster of text up to its end, or up to zeros that fill the rest of a
// file's last cluster.
bool mayContinueText(std::span<const std::uint8_t> cluster);

}  // namespace orvicel
