// SHA-256 for comparing recovered data with the fixtures' truth files.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace orvicel::test {

class Sha256 {
 public:
  Sha256();
  void update(std::span<const std::byte> data);
  // The digest as 64 lower-case hex digits; the object is spent afterwards.
  std::string hexDigest();

 private:
  void compressBlock(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> pending_{};
  std::size_t pendingBytes_ = 0;
  std::uint64_t totalBytes_ = 0;
};

std::string sha256Hex(std::span<const std::byte> data);
// Of a whole file; empty when it cannot be read.
std::string sha256OfFile(const std::string& path);
// The same through the path's own form: on Windows a narrow path cannot
// name every file (a name outside the code page).
std::string sha256OfFile(const std::filesystem::path& path);

}  // namespace orvicel::test
