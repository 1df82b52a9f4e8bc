// The driver's search in results, as the explorer's search box and the
// advanced-search dialog run it, on a volume image:
//
//   orvicel-driver search <image> [--start <sector>] [--sectors <count>]
//       [--name <mask>] [--masks <mask list>]
//       [--content <text> [--kind ascii|unicode|hex] [--case] [--whole-words] [--text-only]]
//       [--min-size <bytes>] [--max-size <bytes>]
//       [--size =|>|<|>=|<= <value> [--unit B|kB|MB|GB] [--tolerance <percent>]]
//       [--attributes <letters of a h c r s e d>]
//       [--date <yyyy-mm-dd> [--days <n>] [--before|--after]]
//       [--deleted]
//
// --name is the search box's text (default: every name); any other test
// makes it an advanced search. At most one size test. --deleted applies the
// display filter that shows deleted files only (folders stay listed). One
// JSON line per hit ({"path":"/Documents/a.txt","name":...,"kind":"file",
// "state":"deleted","size":...}, the path '/'-separated from the root or
// from "Raw files/" and "Lost files/"), then one saying how the search
// ended ({"end":"finished","hits":N}). A form the dialog would refuse
// prints {"refused":"oddHexLength"} and exits with 1.
#pragma once

#include <optional>

namespace orvicel::test {

// The command's lines of the driver's usage text.
inline constexpr const char* searchCommandUsage =
    "       orvicel-driver search <image> [--start <sector>] [--sectors <count>] [--name <mask>] [--masks <mask list>]\n"
    "                      [--content <text> [--kind ascii|unicode|hex] [--case] [--whole-words] [--text-only]]\n"
    "                      [--min-size <bytes>] [--max-size <bytes>]\n"
    "                      [--size =|>|<|>=|<= <value> [--unit B|kB|MB|GB] [--tolerance <percent>]]\n"
    "                      [--attributes <letters of a h c r s e d>] [--date <yyyy-mm-dd> [--days <n>] [--before|--after]]\n"
    "                      [--deleted]\n";

// The exit code, or nothing when the words are not this command.
std::optional<int> runSearchCommand(int argc, char** argv);

}  // namespace orvicel::test
