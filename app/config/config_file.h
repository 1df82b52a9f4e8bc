// The configuration file "Orvicel.cfg" in the settings folder: the language
// ([MAIN] LANGUAGE), the product's web pages ([MAIN] HELP_PAGE and
// REVIEW_PAGE) and the seven display colours ([COLORS]). Start-up reads it
// once the settings folder is known; shutdown writes it, and only then.
// An administrator may also point the update check elsewhere ([MAIN]
// UPDATE_SERVER, UPDATE_OBJECT, DOWNLOAD_PAGE, PRODUCT_PAGE); those keys are
// read but never written, so that the built-in defaults stay in force for
// everyone else.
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
  // Offered when the update check finds a newer version.
  std::u16string download = u"https://orvicel.example/download";
  // Shown in and opened from the About box.
  std::u16string product = u"https://orvicel.example/";
};

// Where the update check asks for the current version: an HTTPS server and
// the path of the version notice on it.
struct UpdateServer {
  std::u16string host = u"orvicel.example";
  std::u16string object = u"/vernote.txt";
};

// A web address: http or https, something after the scheme, without blanks
// or control characters (the shell opens what it is handed, and would run a
// program named there).
bool isWebAddress(std::u16string_view address);
// A web address reached over https only.
bool isSecureWebAddress(std::u16string_view address);

// Each configured page over the one in pages; only a web address is taken.
void readConfiguredWebPages(const IniDocument& config, WebPages& pages);

// The configured server over the one given: a host name of letters, digits,
// dots and hyphens, and a path beginning with '/', without blanks.
void readConfiguredUpdateServer(const IniDocument& config, UpdateServer& server);

// Writes the colours, the language and the web pages into the file in the
// settings folder, creating it when missing and keeping whatever else it
// holds. Nothing is written without a settings folder. False when nothing
// could be written.
bool saveConfiguration(std::u16string_view settingsFolder, std::u16string_view languageName,
                       const DisplayColors& colors, const WebPages& pages);

}  // namespace orvicel
