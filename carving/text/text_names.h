// Names that a carved text carries in its own bytes: a web page's title, a
// mail's subject, a project's name, a table's header row. Each reads only
// the bytes it is given and leaves `out` empty when the text names nothing.
#pragma once

#include "carving/analysis/analyser_contract.h"
#include "carving/text/text_kind_tests.h"

namespace orvicel {

// The text of <title>, in the page's encoding, + ".html".
void nameFromHtmlTitle(TextBytes text, RawFoundName& out);

// The same for a page saved as UTF-16 little-endian (with or without its
// byte-order mark): the text is decoded into a buffer of its own first.
void nameFromUtf16HtmlTitle(TextBytes text, RawFoundName& out);

// The Subject header with its folded lines and encoded words, + ".eml".
void nameFromMailSubject(TextBytes text, RawFoundName& out);

enum class ProjectFile { dsp, dsw, sln, vcproj };

// The quoted project name near the file's start, + the file's extension.
void nameFromProject(TextBytes text, ProjectFile file, RawFoundName& out);

// The first row's first three fields joined by '-', + ".csv".
void nameFromCsvHeader(TextBytes text, RawFoundName& out);

}  // namespace orvicel
