#include "app/config/config_file.h"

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
constexpr std::u16string_view colorsSection = u"COLORS";
constexpr std::size_t webAddressCapacity = 512;

// The order in which the file has always listed them.
constexpr std::array<DisplayColor, displayColorCount> writtenOrder{
    DisplayColor::deleted,    DisplayColor::existing,  DisplayColor::overwritten, DisplayColor::notDetected,
    DisplayColor::compressed, DisplayColor::encrypted, DisplayColor::special};

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && sameNameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

bool isWebAddress(std::u16string_view address) {
  std::size_t scheme = 0;
  for (const std::u16string_view prefix : {std::u16string_view(u"https://"), std::u16string_view(u"http://")}) {
    if (startsWithIgnoringCase(address, prefix)) scheme = prefix.size();
  }
  if (scheme == 0 || address.size() == scheme) return false;
  for (const char16_t c : address) {
    if (c <= u' ' || c == 0x7F) return false;
  }
  return true;
}

void readWebAddress(const IniDocument& config, std::u16string_view key, std::u16string& address) {
  std::array<char16_t, webAddressCapacity> text{};
  readIniText(config, mainSection, key, text);
  const std::u16string_view read(text.data());
  // A value as long as the buffer may have been cut short: some other page.
  if (read.size() + 1 < text.size() && isWebAddress(read)) address = read;
}

}  // namespace

bool configFilePath(std::u16string_view settingsFolder, std::span<char16_t> out) {
  if (settingsFolder.empty()) {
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
}

bool saveConfiguration(std::u16string_view settingsFolder, std::u16string_view languageName,
                       const DisplayColors& colors, const WebPages& pages) {
  std::array<char16_t, 512> path{};
  if (!configFilePath(settingsFolder, path)) return false;
  IniDocument config = loadIniFile(path.data()).value_or(IniDocument{});
  for (const DisplayColor color : writtenOrder) writeIniColour(config, colorsSection, displayColorKey(color), colors[color]);
  writeIniText(config, mainSection, languageKey, languageName);
  writeIniText(config, mainSection, helpPageKey, pages.help);
  writeIniText(config, mainSection, reviewPageKey, pages.review);
  return saveIniFile(path.data(), config);
}

}  // namespace orvicel
