/*
 * Computes SHA-256 incrementally. update gathers bytes into a 64-byte pending block and compresses
 * each block as it fills. hexDigest feeds the standard padding and bit length through update, then
 * prints the eight state words. Because the state is changed by that padding, a second hexDigest
 * call would hash more data. The free functions wrap one hash over a span or over a whole file
 * read in 1 MiB pieces.
 */
#include "tests/support/sha256.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <vector>

namespace orvicel::test {
namespace {

// The 64 round constants of the SHA-256 standard, one per round.
constexpr std::array<std::uint32_t, 64> roundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// SHA-256 reads its message words most significant byte first.
std::uint32_t loadBigEndian32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

}  // namespace

// The standard's initial hash value.
Sha256::Sha256()
    : state_{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19} {}

void Sha256::compressBlock(const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w{};
  for (std::size_t i = 0; i < 16; ++i) w[i] = loadBigEndian32(block + 4 * i);
  // Expands the 16 block words into the 64-word message schedule.
  for (std::size_t i = 16; i < 64; ++i) {
    const std::uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  auto [a, b, c, d, e, f, g, h] = state_;
  for (std::size_t i = 0; i < 64; ++i) {
    const std::uint32_t t1 =
        h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + ((e & f) ^ (~e & g)) + roundConstants[i] + w[i];
    const std::uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adds the compressed values back onto the state as the standard requires; without this the
  // result would not be SHA-256.
  const std::array<std::uint32_t, 8> added{a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) state_[i] += added[i];
}

void Sha256::update(std::span<const std::byte> data) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
  std::size_t left = data.size();
  // Counted before any buffering, so hexDigest's bit count covers every byte the caller gave.
  totalBytes_ += left;
  while (left > 0) {
    // Takes only what fills the pending block up to 64 bytes, so each block is compressed exactly
    // once.
    const std::size_t take = std::min(left, pending_.size() - pendingBytes_);
    std::memcpy(pending_.data() + pendingBytes_, bytes, take);
    pendingBytes_ += take;
    bytes += take;
    left -= take;
    if (pendingBytes_ == pending_.size()) {
      compressBlock(pending_.data());
      pendingBytes_ = 0;
    }
  }
}

std::string Sha256::hexDigest() {
  // Taken before the padding goes through update, which raises totalBytes_ again.
  const std::uint64_t bitCount = totalBytes_ * 8;
  std::array<std::uint8_t, 72> tail{};
  tail[0] = 0x80;
  // The 0x80 byte, zeros, and the 8-byte length must end on a block boundary. With 3 bytes
  // pending, padding is 53, so 3 + 53 + 8 = 64. With 56 pending, the length no longer fits,
  // padding is 64, and 56 + 72 = 128. 72 bytes is the largest tail.
  const std::size_t padding = (pendingBytes_ < 56 ? 56 : 120) - pendingBytes_;
  // The bit length is stored big-endian in the last 8 bytes.
  for (std::size_t i = 0; i < 8; ++i) tail[padding + i] = static_cast<std::uint8_t>(bitCount >> (56 - 8 * i));
  update(std::as_bytes(std::span(tail.data(), padding + 8)));
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint32_t word : state_) {
    // Each word gives 8 digits, high nibble first.
    for (int shift = 28; shift >= 0; shift -= 4) hex += digits[(word >> shift) & 0xF];
  }
  return hex;
}

std::string sha256Hex(std::span<const std::byte> data) {
  Sha256 hash;
  hash.update(data);
  return hash.hexDigest();
}

std::string sha256OfFile(const std::string& path) { return sha256OfFile(std::filesystem::path(path)); }

std::string sha256OfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // An empty string signals a file that cannot be opened.
  if (!in) return {};
  Sha256 hash;
  std::vector<char> block(1 << 20);
  // The last short read sets the stream's fail state but still reports its bytes through gcount,
  // so they are hashed before the loop ends.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    hash.update(std::as_bytes(std::span(block.data(), got)));
  }
  return hash.hexDigest();
}

}  // namespace orvicel::test
