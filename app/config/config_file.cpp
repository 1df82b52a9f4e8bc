/*
 * Reads and writes the configuration through an IniDocument. Reads overwrite a default only with a
 * value that passes a check and fits the read buffer whole. Web pages must be http or https
 * addresses, the update host plain host characters, and its object a path. Saving loads the
 * existing file, or starts empty when it cannot be loaded. It then overwrites the colours, the
 * language and the help and review pages, and saves the file back.
 */
#include "app/config/config_file.h"

#include <algorithm>
#include <array>

#include "app/config/ini_file.h"
#include "app/config/ini_values.h"
#include "app/config/path_join.h"
#include "core/case_tables.h"

namespace orvicel {
namespace {
constexpr std::u16string_view mainSection = u"MAIN";
constexpr std::u16string_view languageKey = u"LANGUAGE";
constexpr std::u16string_view helpPageKey = u"HELP_PAGE";
constexpr std::u16string_view reviewPageKey = u"REVIEW_PAGE";
constexpr std::u16string_view downloadPageKey = u"DOWNLOAD_PAGE";
constexpr std::u16string_view productPageKey = u"PRODUCT_PAGE";
constexpr std::u16string_view updateHostKey = u"UPDATE_SERVER";
constexpr std::u16string_view updateObjectKey = u"UPDATE_OBJECT";
constexpr std::u16string_view colorsSection = u"COLORS";
// Read buffer for checked values; a value needing all 512 units is treated as cut short and
// ignored.
constexpr std::size_t webAddressCapacity = 512;

// The order in which the file has always listed them.
constexpr std::array<DisplayColor, displayColorCount> writtenOrder{
    DisplayColor::deleted,    DisplayColor::existing,  DisplayColor::overwritten, DisplayColor::notDetected,
    DisplayColor::compressed, DisplayColor::encrypted, DisplayColor::special};

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && sameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool isWebAddress(std::u16string_view address) {
  std::size_t scheme = 0;
  for (const std::u16string_view prefix : {std::u16string_view(u"https://"), std::u16string_view(u"http://")}) {
    if (startsWithIgnoringCase(address, prefix)) scheme = prefix.size();
  }
  if (scheme == 0 || address.size() == scheme) return false;
  for (const char16_t c : address) {
    // Any blank or control character anywhere, scheme included, refuses the address.
    if (c <= u' ' || c == 0x7F) return false;
  }
  return true;
}

bool isSecureWebAddress(std::u16string_view address) {
  return isWebAddress(address) && startsWithIgnoringCase(address, u"https://");
}

namespace {

bool isHostName(std::u16string_view host) {
  // Letters, digits, dots and hyphens only, and not beginning with a dot or a hyphen, so "-a.com"
  // is refused.
  if (host.empty() || host.front() == u'.' || host.front() == u'-') return false;
  return std::ranges::all_of(host, [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
  });
}

bool isServerPath(std::u16string_view path) {
  return path.starts_with(u'/') && std::ranges::none_of(path, [](char16_t c) { return c <= u' ' || c == 0x7F; });
}

// A configured value replaces the default only when it passes the check and
// the whole of it fits (one as long as the buffer may have been cut short).
void readCheckedText(const IniDocument& config, std::u16string_view key, bool (*acceptable)(std::u16string_view),
                     std::u16string& value) {
  std::array<char16_t, webAddressCapacity> text{};
  readIniText(config, mainSection, key, text);
  const std::u16string_view read(text.data());
  // The zeroed buffer keeps the text terminated. A read of 511 units, the most the buffer holds
  // with its terminator, is refused as possibly cut; 510 units are accepted.
  if (read.size() + 1 < text.size() && acceptable(read)) value = read;
}

void readWebAddress(const IniDocument& config, std::u16string_view key, std::u16string& address) {
  readCheckedText(config, key, isWebAddress, address);
}

}  // namespace

bool configFilePath(std::u16string_view settingsFolder, std::span<char16_t> out) {
  if (settingsFolder.empty()) {
    // The buffer is left empty as well as false returned.
    if (!out.empty()) out[0] = u'\0';
    return false;
  }
  return joinPath(out, {settingsFolder, configFileName});
}

void readConfiguredLanguage(const IniDocument& config, std::span<char16_t> languageName) {
  readIniText(config, mainSection, languageKey, languageName);
}

void readConfiguredColors(const IniDocument& config, DisplayColors& colors) {
  for (const DisplayColor color : writtenOrder) readIniColour(config, colorsSection, displayColorKey(color), colors[color]);
}

void readConfiguredWebPages(const IniDocument& config, WebPages& pages) {
  readWebAddress(config, helpPageKey, pages.help);
  readWebAddress(config, reviewPageKey, pages.review);
  readWebAddress(config, downloadPageKey, pages.download);
  readWebAddress(config, productPageKey, pages.product);
}

void readConfiguredUpdateServer(const IniDocument& config, UpdateServer& server) {
  readCheckedText(config, updateHostKey, isHostName, server.host);
  readCheckedText(config, updateObjectKey, isServerPath, server.object);
}

bool saveConfiguration(std::u16string_view settingsFolder, std::u16string_view languageName,
                       const DisplayColors& colors, const WebPages& pages) {
  std::array<char16_t, 512> path{};
  if (!configFilePath(settingsFolder, path)) return false;
  // A missing or unreadable file gives an empty document, so the keys are written into a new file.
  IniDocument config = loadIniFile(path.data()).value_or(IniDocument{});
  for (const DisplayColor color : writtenOrder) writeIniColour(config, colorsSection, displayColorKey(color), colors[color]);
  writeIniText(config, mainSection, languageKey, languageName);
  // Only help and review are written; download, product and the update server stay as the file
  // holds them.
  writeIniText(config, mainSection, helpPageKey, pages.help);
  writeIniText(config, mainSection, reviewPageKey, pages.review);
  return saveIniFile(path.data(), config);
}

}  // namespace orvicel
