// The fixed values of the PNG file format that the writer and the reader
// share. Portable C++.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvicel::test::gui::png {

inline constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

inline constexpr std::string_view kHeaderChunk = "IHDR";
inline constexpr std::string_view kDataChunk = "IDAT";
inline constexpr std::string_view kEndChunk = "IEND";

// Chunk lengths, widths and heights are at most 2^31 - 1.
inline constexpr std::uint32_t kMaxLength = 0x7FFFFFFF;

inline constexpr std::size_t kHeaderLength = 13;
inline constexpr std::uint8_t kBitDepth = 8;
inline constexpr std::uint8_t kColourTypeTruecolour = 2;
inline constexpr std::uint8_t kCompressionDeflate = 0;
inline constexpr std::uint8_t kFilterMethodAdaptive = 0;
inline constexpr std::uint8_t kInterlaceNone = 0;
// Each row of the image data starts with its filter type; 0 stores it as is.
inline constexpr std::uint8_t kRowFilterNone = 0;

}  // namespace orvicel::test::gui::png
