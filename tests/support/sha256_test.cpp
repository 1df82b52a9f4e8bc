// The recovery tests trust this hash to tell right data from wrong, so it is
// checked against the published test vectors, including the padding edges.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/sha256.h"

namespace orvicel::test {
namespace {

std::string hashOf(const std::string& text) { return sha256Hex(std::as_bytes(std::span(text.data(), text.size()))); }

TEST(Sha256Test, MatchesPublishedVectors) {
  EXPECT_EQ(hashOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(hashOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 56 bytes: the length no longer fits the first block.
  EXPECT_EQ(hashOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

TEST(Sha256Test, PiecewiseUpdatesEqualOneUpdate) {
  const std::string million(1000000, 'a');
  Sha256 hash;
  for (std::size_t at = 0; at < million.size(); at += 4093) {
    const std::size_t take = std::min<std::size_t>(4093, million.size() - at);
    hash.update(std::as_bytes(std::span(million.data() + at, take)));
  }
  EXPECT_EQ(hash.hexDigest(), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

}  // namespace
}  // namespace orvicel::test
