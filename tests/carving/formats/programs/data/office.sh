#!/bin/sh
# Writes the Office Open XML samples with zip: a document whose core
# properties carry a title (UTF-8 and an entity), and one whose title is
# empty, named by its modification time. Called by make-samples.sh.
set -eu
package() {  # output, title
  dir=$(mktemp -d)
  mkdir -p "$dir/docProps" "$dir/word" "$dir/_rels"
  cat > "$dir/[Content_Types].xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>
XML
  cat > "$dir/docProps/core.xml" <<XML
<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"><dc:title>$2</dc:title><dc:creator>Orvicel</dc:creator><dcterms:created xsi:type="dcterms:W3CDTF">2021-03-01T08:00:00Z</dcterms:created><dcterms:modified xsi:type="dcterms:W3CDTF">2021-03-04T05:06:07Z</dcterms:modified></cp:coreProperties>
XML
  printf '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body/></w:document>' > "$dir/word/document.xml"
  rm -f "$1"
  (cd "$dir" && TZ=UTC touch -t 202103040506 $(find . -type f) && zip -X -q -r -9 - '[Content_Types].xml' docProps word) > "$1"
  rm -rf "$dir"
}
package titled.docx 'Výroční zpráva &amp; plán'
package untitled.docx ''
