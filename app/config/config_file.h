// The configuration file "Orvicel.cfg" in the settings folder: the language
// ([MAIN] LANGUAGE) and the seven display colours ([COLORS]). Start-up reads
// it once the settings folder is known; shutdown writes it, and only then.
#pragma once

#include <span>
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

// Writes the colours and the language into the file in the settings folder,
// creating it when missing and keeping whatever else it holds. Nothing is
// written without a settings folder. False when nothing could be written.
bool saveConfiguration(std::u16string_view settingsFolder, std::u16string_view languageName,
                       const DisplayColors& colors);

}  // namespace orvicel
