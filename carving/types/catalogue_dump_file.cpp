/*
 * Writes the catalogue's HTML rows to a new file in an absolute settings folder, trying numbered
 * names until one can be created.
 */
#include "carving/types/catalogue_dump_file.h"

#include <span>
#include <string>

#include "carving/types/catalogue_dump.h"
#include "platform/file.h"

namespace orvicel {
namespace {

constexpr int mostCopies = 99;

bool isAbsoluteFolder(std::u16string_view folder) {
  if (folder.starts_with(u"/") || folder.starts_with(u"\\\\")) return true;
  return folder.size() >= 3 && folder[1] == u':' && (folder[2] == u'\\' || folder[2] == u'/');
}

std::u16string dumpName(int copy) {
  if (copy == 1) return u"rawfileshtml.txt";
  std::u16string name = u"rawfileshtml (";
  // std::to_string gives ASCII digits, each widened to one UTF-16 unit: copy 12 gives
  // "rawfileshtml (12).txt".
  for (const char digit : std::to_string(copy)) name += static_cast<char16_t>(digit);
  return name + u").txt";
}

}  // namespace

std::optional<std::size_t> writeCatalogueDump(std::u16string_view settingsFolder) {
  if (!isAbsoluteFolder(settingsFolder)) return std::nullopt;
  std::u16string folder(settingsFolder);
  if (!folder.ends_with(u'/') && !folder.ends_with(u'\\')) folder += u'/';
  for (int copy = 1; copy <= mostCopies; ++copy) {
    auto created = platform::File::createNew(folder + dumpName(copy), {});
    // A name that cannot be created moves on to the next number.
    if (!created.ok()) continue;
    platform::File file = std::move(created).value();
    const CatalogueDump dump = formatCatalogueDump();
    const platform::IoStatus written = file.write(std::as_bytes(std::span(dump.rows)));
    const bool closed = file.close().ok();
    // A short write or a failed close fails the call without trying another name.
    if (!written.ok() || written.transferred != dump.rows.size() || !closed) return std::nullopt;
    return dump.rowCount;
  }
  return std::nullopt;
}

}  // namespace orvicel
