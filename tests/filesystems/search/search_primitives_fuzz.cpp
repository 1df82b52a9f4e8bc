// Runs every search routine on fuzzed buffers and compares it with a plain,
// byte-by-byte reading of its rules; any difference aborts.
//
// Input: flags, a pattern offset (2 bytes), a pattern length, a byte to look
// for, then the buffer. The pattern is cut from the buffer, so matches are
// common, and may have its case changed. With the run-length flag the buffer
// is written as (repeat, byte) pairs, which gives the long zero runs the PDF
// finder looks for.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/case_tables.h"
#include "filesystems/search/marker_finders.h"
#include "tests/support/byte_finders.h"
#include "filesystems/search/pattern_search.h"
#include "filesystems/search/text_tests.h"

namespace {

using orvicel::CaseTables;

constexpr std::uint8_t flagUpperSome = 0x01;
constexpr std::uint8_t flagLowerAll = 0x02;
constexpr std::uint8_t flagRunLength = 0x80;
constexpr std::size_t maxBuffer = 1 << 20;

void check(const char* routine, std::int64_t got, std::int64_t expected) {
  if (got != expected) {
    std::fprintf(stderr, "%s: %lld, the rules give %lld\n", routine, static_cast<long long>(got),
                 static_cast<long long>(expected));
    std::abort();
  }
}

using Bytes = std::vector<std::uint8_t>;
using Units = std::vector<char16_t>;

unsigned unitAt(const Bytes& buffer, std::size_t offset) { return buffer[offset] | (buffer[offset + 1] << 8); }

// findNoCase: at each byte equal to a case form of the first pattern byte,
// the match must fit (or the search ends) and every further byte must equal
// a case form of its pattern byte.
std::int64_t plainFindNoCase(const CaseTables& t, const Bytes& buffer, const Bytes& pattern) {
  if (pattern.empty()) {
    return -1;
  }
  for (std::size_t o = 0; o < buffer.size(); ++o) {
    if (buffer[o] != t.upperByte[pattern[0]] && buffer[o] != t.lowerByte[pattern[0]]) {
      continue;
    }
    if (o + pattern.size() > buffer.size()) {
      return -1;
    }
    bool all = true;
    for (std::size_t k = 1; k < pattern.size(); ++k) {
      all = all && (buffer[o + k] == t.upperByte[pattern[k]] || buffer[o + k] == t.lowerByte[pattern[k]]);
    }
    if (all) {
      return static_cast<std::int64_t>(o);
    }
  }
  return -1;
}

// searchBytes: an exact match that leaves at least one byte after it.
std::int64_t plainSearchBytes(const Bytes& buffer, const Bytes& pattern) {
  if (pattern.empty()) {
    return -1;
  }
  for (std::size_t o = 0; o < buffer.size(); ++o) {
    if (buffer[o] != pattern[0] || o + pattern.size() > buffer.size() - 1) {
      continue;
    }
    bool all = true;
    for (std::size_t k = 1; k < pattern.size(); ++k) {
      all = all && buffer[o + k] == pattern[k];
    }
    if (all) {
      return static_cast<std::int64_t>(o);
    }
  }
  return -1;
}

// findNoCaseW and searchBytesW: units read at every byte offset up to the
// second-last byte; a match must end before the last byte; offset plus one.
std::int64_t plainFindUnits(const CaseTables& t, bool ignoreCase, const Bytes& buffer, const Units& pattern) {
  if (pattern.empty()) {
    return -1;
  }
  const auto admits = [&](unsigned value, char16_t unit) {
    return ignoreCase ? value == t.upperUnit[unit] || value == t.lowerUnit[unit] : value == unit;
  };
  for (std::size_t o = 0; o + 2 <= buffer.size(); ++o) {
    if (!admits(unitAt(buffer, o), pattern[0])) {
      continue;
    }
    if (o + 2 * pattern.size() > buffer.size() - 1) {
      return -1;
    }
    bool all = true;
    for (std::size_t k = 1; k < pattern.size(); ++k) {
      all = all && admits(unitAt(buffer, o + 2 * k), pattern[k]);
    }
    if (all) {
      return static_cast<std::int64_t>(o) + 1;
    }
  }
  return -1;
}

std::int64_t plainFindByte(const Bytes& buffer, std::uint8_t value) {
  for (std::size_t i = 0; i < buffer.size(); ++i) {
    if (buffer[i] == value) {
      return static_cast<std::int64_t>(i) + 1;
    }
  }
  return -1;
}

std::int64_t plainFindJpegEnd(const Bytes& buffer) {
  for (std::size_t i = 1; i < buffer.size(); ++i) {
    if (buffer[i] == 0xD9 && buffer[i - 1] == 0xFF) {
      return static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

bool zeroAt(const Bytes& buffer, std::size_t offset, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (buffer[offset + i] != 0) {
      return false;
    }
  }
  return true;
}

std::int64_t plainFindPdfEof(const Bytes& buffer) {
  std::int64_t eof = -1;
  for (std::size_t o = 0; o + 4 <= buffer.size() && eof < 0; ++o) {
    if (buffer[o] == '%' && buffer[o + 1] == 'E' && buffer[o + 2] == 'O' && buffer[o + 3] == 'F') {
      eof = static_cast<std::int64_t>(o);
    }
  }
  std::int64_t block = -1;
  for (std::size_t b = 15; b + 1856 <= buffer.size() && block < 0; b += 16) {
    bool zero = zeroAt(buffer, b, 16);
    for (std::size_t word = 16; word <= 1808; word += 256) {
      zero = zero && zeroAt(buffer, b + word, 4);
    }
    if (zero) {
      block = static_cast<std::int64_t>(b);
    }
  }
  if (eof >= 0 && (block < 0 || eof < block)) {
    return eof + 1;
  }
  return block < 0 ? -1 : block + 15;
}

bool plainIsText(unsigned value) { return value >= 0x20 || value == '\r' || value == '\n' || value == '\t'; }

bool plainIsPlainText(const Bytes& buffer) {
  for (const std::uint8_t byte : buffer) {
    if (!plainIsText(byte)) {
      return false;
    }
  }
  return true;
}

std::uint32_t plainCountTextBytes(const Bytes& buffer) {
  std::uint32_t count = 0;
  for (const std::uint8_t byte : buffer) {
    if (!plainIsText(byte) || (byte >= 0x80 && byte <= 0xA0)) {
      break;
    }
    ++count;
  }
  return count;
}

std::uint32_t plainCountTextUnits(const Bytes& buffer) {
  std::uint32_t count = 0;
  for (std::size_t o = 0; o + 2 <= buffer.size() && plainIsText(unitAt(buffer, o)); o += 2) {
    ++count;
  }
  return count;
}

Bytes bufferFrom(const std::uint8_t* data, std::size_t size, bool runLength) {
  if (!runLength) {
    return Bytes(data, data + size);
  }
  Bytes buffer;
  for (std::size_t i = 0; i + 1 < size && buffer.size() < maxBuffer; i += 2) {
    buffer.insert(buffer.end(), 1 + data[i] * std::size_t{8}, data[i + 1]);
  }
  return buffer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5) {
    return 0;
  }
  const CaseTables& t = orvicel::caseTables();
  const std::uint8_t flags = data[0];
  const std::size_t patternAt = data[1] | (data[2] << 8);
  const std::size_t patternLength = data[3] % 64;
  const std::uint8_t value = data[4];
  // An exactly sized copy, so that any read past the end is caught.
  const Bytes buffer = bufferFrom(data + 5, size - 5, (flags & flagRunLength) != 0);
  const auto length = static_cast<std::uint32_t>(buffer.size());

  Bytes pattern;
  for (std::size_t i = patternAt; i < buffer.size() && pattern.size() < patternLength; ++i) {
    pattern.push_back(buffer[i]);
  }
  Units units;
  for (std::size_t k = 0; k + 1 < pattern.size(); k += 2) {
    units.push_back(static_cast<char16_t>(pattern[k] | (pattern[k + 1] << 8)));
  }
  for (std::size_t k = 0; k < pattern.size(); ++k) {
    if ((flags & flagUpperSome) != 0 && k % 2 == 0) {
      pattern[k] = t.upperByte[pattern[k]];
    }
    if ((flags & flagLowerAll) != 0) {
      pattern[k] = t.lowerByte[pattern[k]];
    }
  }
  for (std::size_t k = 0; k < units.size(); ++k) {
    if ((flags & flagUpperSome) != 0 && k % 2 == 0) {
      units[k] = t.upperUnit[units[k]];
    }
    if ((flags & flagLowerAll) != 0) {
      units[k] = t.lowerUnit[units[k]];
    }
  }
  const auto patternSize = static_cast<std::uint32_t>(pattern.size());
  const auto unitCount = static_cast<std::uint32_t>(units.size());

  check("findNoCase", orvicel::findNoCase(buffer.data(), length, pattern.data(), patternSize),
        plainFindNoCase(t, buffer, pattern));
  check("searchBytes", orvicel::searchBytes(buffer.data(), length, pattern.data(), patternSize),
        plainSearchBytes(buffer, pattern));
  check("findNoCaseW", orvicel::findNoCaseW(buffer.data(), length, units.data(), unitCount),
        plainFindUnits(t, true, buffer, units));
  check("searchBytesW", orvicel::searchBytesW(buffer.data(), length, units.data(), unitCount),
        plainFindUnits(t, false, buffer, units));
  check("findByte", orvicel::findByte(buffer.data(), length, value), plainFindByte(buffer, value));
  check("findCtrlZ", orvicel::findCtrlZ(buffer.data(), length), plainFindByte(buffer, 0x1A));
  check("findExclamation", orvicel::findExclamation(buffer.data(), length), plainFindByte(buffer, '!'));
  check("findJpegEnd", orvicel::findJpegEnd(buffer.data(), length), plainFindJpegEnd(buffer));
  check("findPdfEof", orvicel::findPdfEof(buffer.data(), length), plainFindPdfEof(buffer));
  check("isPlainText", orvicel::isPlainText(buffer.data(), length), plainIsPlainText(buffer));
  check("countTextBytes", orvicel::countTextBytes(buffer.data(), length), plainCountTextBytes(buffer));
  check("countTextUnits", orvicel::countTextUnits(buffer.data(), length / 2), plainCountTextUnits(buffer));
  return 0;
}
