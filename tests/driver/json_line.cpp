#include "tests/driver/json_line.h"

#include <cstdio>

namespace orvicel::test {
namespace {

void appendEscape(std::string& out, std::uint32_t unit) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(unit));
  out += escape;
}

// Picks one to four bytes by the code point's range. For example, U+00E9 gives 0xC0|3 and
// 0x80|0x29, which are the bytes C3 A9.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | codePoint >> 6);
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | codePoint >> 12);
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | codePoint >> 18);
    out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Bytes of 0x80 and above fall through unchanged, so a UTF-8 string keeps its multi-byte sequences
// intact.
void appendQuotedAscii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; break;
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\r': out += "\\r"; break;
    case '\t': out += "\\t"; break;
    default:
      // The cast keeps bytes of 0x80 and above, which are negative as a signed char, from being
      // taken for control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        appendEscape(out, static_cast<unsigned char>(c));
      } else {
        out += c;
      }
  }
}

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

// Whether body_ is empty is the only record of whether a field was already written, and it decides
// between the opening brace and a comma.
void JsonLine::key(std::string_view name) {
  body_ += body_.empty() ? "{\"" : ",\"";
  body_ += name;
  body_ += "\":";
}

JsonLine& JsonLine::text(std::string_view key, std::u16string_view value) {
  this->key(key);
  body_ += '"';
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char16_t unit = value[i];
    if (unit < 0x80) {
      appendQuotedAscii(body_, static_cast<char>(unit));
    } else if (isHighSurrogate(unit) && i + 1 < value.size() && isLowSurrogate(value[i + 1])) {
      appendUtf8(body_, 0x10000 + ((std::uint32_t{unit} - 0xD800) << 10) + (value[i + 1] - 0xDC00));
      ++i;
    } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
      // A surrogate without its partner has no UTF-8 form, so it is escaped and the damaged unit
      // stays visible in the output.
      appendEscape(body_, unit);
    } else {
      appendUtf8(body_, unit);
    }
  }
  body_ += '"';
  return *this;
}

JsonLine& JsonLine::text(std::string_view key, std::string_view utf8Value) {
  this->key(key);
  body_ += '"';
  for (const char c : utf8Value) appendQuotedAscii(body_, c);
  body_ += '"';
  return *this;
}

JsonLine& JsonLine::number(std::string_view key, std::uint64_t value) {
  this->key(key);
  body_ += std::to_string(value);
  return *this;
}

JsonLine& JsonLine::flag(std::string_view key, bool value) {
  this->key(key);
  body_ += value ? "true" : "false";
  return *this;
}

// With no field added this yields "{}\n". Since the method is const, more fields can still be
// added and finish called again.
std::string JsonLine::finish() const { return (body_.empty() ? std::string("{") : body_) + "}\n"; }

}  // namespace orvicel::test
