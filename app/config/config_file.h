// The configuration file "Orvicel.cfg" in the settings folder: the language
// ([MAIN] LANGUAGE), the product's web pages ([MAIN] HELP_PAGE and
// REVIEW_PAGE) and the seven display colours ([COLORS]). Start-up reads it
// once the settings folder is known; shutdown writes it, and only then.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "app/colors/display_colors.h"
#include "app/config/ini_document.h"

namespace orvicel {

inline constexpr std::u16string_view configFileName = u"Orvicel.cfg";

// The settings folder followed by the file name; false, with the buffer
// empty, when there is no settings folder or the path does not fit.
bool configFilePath(std::u16string_view settingsFolder, std::span<char16_t> out);

// The configured language's English name (the language file's name without
// ".lng"); the buffer keeps its text when none is configured.
void readConfiguredLanguage(const IniDocument& config, std::span<char16_t> languageName);

// Each configured colour over the one in colors.
void readConfiguredColors(const IniDocument& config, DisplayColors& colors);

// The pages the program opens in the user's browser: the online help (F1,
// the Help icon and menu) and the page where users review the product.
struct WebPages {
  std::u16string help = u"https://orvicel.com/help";
  std::u16string review = u"https://www.facebook.com/orvicel";
};

// Each configured page over the one in pages. Only a web address (http or
// https, without blanks or control characters) is taken: the shell opens
// what it is handed, and would run a program named there.
void readConfiguredWebPages(const IniDocument& config, WebPages& pages);

// Writes the colours, the language and the web pages into the file in the
// settings folder, creating it when missing and keeping whatever else it
// holds. Nothing is written without a settings folder. False when nothing
// could be written.
bool saveConfiguration(std::u16string_view settingsFolder, std::u16string_view languageName,
                       const DisplayColors& colors, const WebPages& pages);

}  // namespace orvicel
