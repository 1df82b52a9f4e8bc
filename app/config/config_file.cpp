#include "app/config/config_file.h"

#include <array>

#include "app/config/ini_file.h"
#include "app/config/ini_values.h"
#include "app/config/path_join.h"

namespace orvicel {
namespace {

constexpr std::u16string_view mainSection = u"MAIN";
constexpr std::u16string_view languageKey = u"LANGUAGE";
constexpr std::u16string_view colorsSection = u"COLORS";

// The order in which the file has always listed them.
constexpr std::array<DisplayColor, displayColorCount> writtenOrder{
    DisplayColor::deleted,    DisplayColor::existing,  DisplayColor::overwritten, DisplayColor::notDetected,
    DisplayColor::compressed, DisplayColor::encrypted, DisplayColor::special};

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

bool saveConfiguration(std::u16string_view settingsFolder, std::u16string_view languageName,
                       const DisplayColors& colors) {
  std::array<char16_t, 512> path{};
  if (!configFilePath(settingsFolder, path)) return false;
  IniDocument config = loadIniFile(path.data()).value_or(IniDocument{});
  for (const DisplayColor color : writtenOrder) writeIniColour(config, colorsSection, displayColorKey(color), colors[color]);
  writeIniText(config, mainSection, languageKey, languageName);
  return saveIniFile(path.data(), config);
}

}  // namespace orvicel
