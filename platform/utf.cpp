/*
 * Converts text between UTF-16 and UTF-8, decoding each input into code points and encoding them
 * again. Malformed input never stops a conversion. An unpaired surrogate, or a UTF-8 sequence
 * broken at its earliest bad byte, becomes one U+FFFD. Decoding then resumes at the byte that
 * broke the sequence.
 */
#include "platform/utf.h"

#include <cstdint>

namespace orvicel::platform {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;

// These range checks take char32_t so that decoded values and raw units share them.
bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
// Continuation bytes have the bit form 10xxxxxx.
bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The caller supplies a valid scalar value; U+00E9, for example, becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char32_t codePoint) {
  auto put = [&out](uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

// U+1F600 becomes the offset 0xF600, whose top ten bits give 0xD83D and whose low ten bits give
// 0xDE00.
void appendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out.push_back(static_cast<char16_t>(codePoint));
  } else {
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
  }
}

// The range the second byte of a sequence must fall in, given its lead byte.
// Narrowing it here is what rejects overlong forms, encoded surrogates and
// values above U+10FFFF at the earliest byte, as maximal-subpart replacement
// requires.
struct LeadByte {
  int continuationBytes;  // -1: not a valid lead byte
  uint8_t secondMin;
  uint8_t secondMax;
};

LeadByte classifyLead(uint8_t lead) {
  // 0xC0 and 0xC1 are left out, since they could only start overlong two-byte forms.
  if (lead >= 0xC2 && lead <= 0xDF) return {1, 0x80, 0xBF};
  // After 0xE0 a second byte below 0xA0 would give a value under U+0800, which is overlong.
  if (lead == 0xE0) return {2, 0xA0, 0xBF};
  // After 0xED a second byte above 0x9F would encode a surrogate from U+D800 to U+DFFF.
  if (lead == 0xED) return {2, 0x80, 0x9F};
  if (lead >= 0xE1 && lead <= 0xEF) return {2, 0x80, 0xBF};
  // After 0xF0 a second byte below 0x90 would give a value under U+10000, which is overlong.
  if (lead == 0xF0) return {3, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {3, 0x80, 0xBF};
  // After 0xF4 a second byte above 0x8F would go beyond U+10FFFF.
  if (lead == 0xF4) return {3, 0x80, 0x8F};
  return {-1, 0, 0};
}

}  // namespace

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  // Each UTF-16 unit makes at least one byte, so this is the smallest the output can be.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
      // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      unit = replacementCharacter;
    }
    appendUtf8(out, unit);
  }
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i++]);
    if (lead < 0x80) {
      out.push_back(lead);
      continue;
    }
    const LeadByte form = classifyLead(lead);
    // A stray continuation byte, or a byte from 0xF5 to 0xFF, becomes one U+FFFD by itself.
    if (form.continuationBytes < 0) {
      appendUtf16(out, replacementCharacter);
      continue;
    }
    // Keeps the lead's payload bits: 0x1F for two-byte, 0x0F for three-byte and 0x07 for four-byte
    // sequences.
    char32_t codePoint = lead & (0x3F >> form.continuationBytes);
    bool complete = true;
    for (int n = 0; n < form.continuationBytes; ++n) {
      // Past the end the byte reads as 0, and the check below turns that into an incomplete
      // sequence.
      const auto byte = i < text.size() ? static_cast<uint8_t>(text[i]) : 0;
      const bool fits = n == 0 ? byte >= form.secondMin && byte <= form.secondMax : isContinuation(byte);
      // On a mismatch i is not advanced, so the offending byte is read again as the next lead:
      // 0xE2 0x82 0x41 gives one U+FFFD and then "A".
      if (i >= text.size() || !fits) {
        complete = false;
        break;
      }
      codePoint = (codePoint << 6) | (byte & 0x3F);
      ++i;
    }
    appendUtf16(out, complete ? codePoint : replacementCharacter);
  }
  return out;
}

}  // namespace orvicel::platform
