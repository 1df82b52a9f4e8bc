/*
 * Reads a whole file, decodes its bytes into text and parses that into an IniDocument. It writes a
 * document back whole as UTF-16LE with a byte-order mark. Both directions fail rather than work on
 * part of a file.
 */
#include "app/config/ini_file.h"

#include <cstddef>
#include <vector>

#include "app/config/text_file_encoding.h"
#include "platform/file.h"

namespace orvicel {

std::optional<IniDocument> loadIniFile(std::u16string_view path) {
  if (path.empty()) return std::nullopt;
  auto file = platform::File::open(path, platform::FileOpenMode::readExisting);
  if (!file.ok()) return std::nullopt;
  const auto size = file.value().size();
  // The size is checked before the buffer is allocated, so an oversized file never costs memory.
  if (!size.ok() || size.value() > iniFileLimit) return std::nullopt;
  std::vector<std::byte> bytes(static_cast<std::size_t>(size.value()));
  const auto read = file.value().readAt(0, bytes);
  // A short read yields nothing, rather than a document cut off partway.
  if (!read.ok() || read.transferred != bytes.size()) return std::nullopt;
  return IniDocument(decodeTextFile(bytes));
}

bool saveIniFile(std::u16string_view path, const IniDocument& ini) {
  if (path.empty()) return false;
  auto file = platform::File::open(path, platform::FileOpenMode::createOrTruncate);
  if (!file.ok()) return false;
  const std::vector<std::byte> bytes = encodeUtf16LeWithBom(ini.text());
  const auto written = file.value().write(bytes);
  // Success needs every byte written and the close to succeed as well.
  return written.ok() && written.transferred == bytes.size() && file.value().close().ok();
}

}  // namespace orvicel
