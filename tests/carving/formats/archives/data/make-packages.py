"""Packages that are ZIP files underneath, written with Python's zipfile as
their applications lay them out: OOXML (docx, xlsx, pptx), OpenDocument,
EPUB, JAR, KMZ, a browser extension and a Lottie animation."""
import io
import sys
import zipfile

out = sys.argv[1]
STAMP = (2023, 11, 14, 22, 13, 20)
TEXT = "".join("Paragraph %d of the sample document, with some words.\n" % i for i in range(40))


def member(archive, name, data, stored=False):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
    archive.writestr(info, data)


class Unseekable(io.RawIOBase):
    """A pipe-like sink: zipfile then writes data descriptors."""

    def __init__(self):
        self.chunks = []

    def writable(self):
        return True

    def write(self, data):
        self.chunks.append(bytes(data))
        return len(data)


def write(name, members, streamed=False):
    if streamed:
        sink = Unseekable()
        with zipfile.ZipFile(sink, "w") as archive:
            for args in members:
                member(archive, *args)
        data = b"".join(sink.chunks)
    else:
        buffer = io.BytesIO()
        with zipfile.ZipFile(buffer, "w") as archive:
            for args in members:
                member(archive, *args)
        data = buffer.getvalue()
    with open("%s/%s" % (out, name), "wb") as f:
        f.write(data)


CORE = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
        'xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>Quarterly Report</dc:title></cp:coreProperties>')
RELS = ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" '
        'Target="%s"/></Relationships>')


def content_types(main, kind):
    return ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Override PartName="/%s" ContentType="application/vnd.openxmlformats-officedocument.%s"/></Types>' % (main, kind))


write("report.docx", [
    ("[Content_Types].xml", content_types("word/document.xml", "wordprocessingml.document.main+xml")),
    ("_rels/.rels", RELS % "word/document.xml"),
    ("docProps/core.xml", CORE),
    ("word/document.xml", "<w:document><w:body><w:p><w:r><w:t>%s</w:t></w:r></w:p></w:body></w:document>" % TEXT),
])
write("figures.xlsx", [
    ("[Content_Types].xml", content_types("xl/workbook.xml", "spreadsheetml.sheet.main+xml")),
    ("_rels/.rels", RELS % "xl/workbook.xml"),
    ("docProps/core.xml", CORE),
    ("xl/workbook.xml", "<workbook><sheets><sheet name=\"One\" sheetId=\"1\"/></sheets></workbook>"),
    ("xl/worksheets/sheet1.xml", "<worksheet><sheetData>%s</sheetData></worksheet>"
     % "".join("<row r=\"%d\"><c><v>%d</v></c></row>" % (i, i * 3) for i in range(1, 200))),
])
write("slides.pptx", [
    ("[Content_Types].xml", content_types("ppt/presentation.xml", "presentationml.presentation.main+xml")),
    ("_rels/.rels", RELS % "ppt/presentation.xml"),
    ("docProps/core.xml", CORE),
    ("ppt/presentation.xml", "<p:presentation>%s</p:presentation>" % TEXT),
    ("ppt/slideLayouts/slideLayout1.xml", "<p:sldLayout/>"),
    ("ppt/slides/slide1.xml", "<p:sld>%s</p:sld>" % TEXT),
])
# OpenDocument: the stored "mimetype" member first, the rest with data
# descriptors, as the office suites write them.
write("template.ott", [
    ("mimetype", "application/vnd.oasis.opendocument.text-template", True),
    ("content.xml", "<office:document-content>%s</office:document-content>" % TEXT),
    ("META-INF/manifest.xml", "<manifest:manifest/>"),
], streamed=True)
write("sheet.ods", [
    ("mimetype", "application/vnd.oasis.opendocument.spreadsheet", True),
    ("content.xml", "<office:document-content>%s</office:document-content>" % TEXT),
    ("META-INF/manifest.xml", "<manifest:manifest/>"),
], streamed=True)
write("book.epub", [
    ("mimetype", "application/epub+zip", True),
    ("META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"book.opf\"/></rootfiles></container>"),
    ("book.opf", "<package>%s</package>" % TEXT),
])
write("library.jar", [
    ("META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nCreated-By: make-packages\r\n\r\n"),
    ("org/example/Main.class", bytes(range(256)) * 3),
])
write("places.kmz", [
    ("files/marker.png", bytes(range(200)) * 2),
    ("Lake Shore.kml", "<kml><Document>%s</Document></kml>" % TEXT),
])
write("extension.xpi", [
    ("manifest.json", "{\"manifest_version\": 2, \"name\": \"Sample extension\", \"version\": \"1.0\"}\n" + TEXT),
    ("background.js", "console.log('sample');\n" * 40),
    ("META-INF/mozilla.rsa", bytes(range(128)) * 4),
])
write("bounce.lottie", [
    ("manifest.json", "{\"version\": \"1.0\", \"animations\": [{\"id\": \"bounce\"}]}\n" + TEXT),
    ("animations/bounce.json", "{\"v\": \"5.7.4\", \"layers\": []}\n" * 30),
])
write("model.3mf", [
    ("[Content_Types].xml", content_types("3D/3dmodel.model", "3dmanufacturing.3dmodel+xml")),
    ("Metadata/thumbnail.png", bytes(range(256)) * 2),
    ("3D/3dmodel.model", "<model unit=\"millimeter\"><resources/><build/></model>" + TEXT),
], streamed=True)
write("paper.xps", [
    ("[Content_Types].xml", content_types("FixedDocSeq.fdseq", "xps-fixeddocumentsequence+xml")),
    ("FixedDocSeq.fdseq", "<FixedDocumentSequence><DocumentReference Source=\"Documents/1/FixedDoc.fdoc\"/></FixedDocumentSequence>"),
    ("Documents/1/FixedDoc.fdoc", "<FixedDocument>%s</FixedDocument>" % TEXT),
])
write("app.apk", [
    ("AndroidManifest.xml", bytes(range(64)) * 8),
    ("classes.dex", b"dex\n035\0" + bytes(range(200))),
    ("META-INF/CERT.RSA", bytes(range(90))),
])
# A member whose sizes live in the ZIP64 extra field, as writers put them
# for members of 4 GiB or more (forced here for a small one).
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, "w") as archive:
    with archive.open(zipfile.ZipInfo("big/member.txt", STAMP), "w", force_zip64=True) as f:
        f.write(TEXT.encode() * 4)
    member(archive, "small.txt", "after the ZIP64 member\n")
with open("%s/zip64.zip" % out, "wb") as f:
    f.write(buffer.getvalue())
# The same written to a pipe: the ZIP64 member's data descriptor then holds
# 8-byte sizes, the plain member's behind it 4-byte ones.
sink = Unseekable()
with zipfile.ZipFile(sink, "w") as archive:
    with archive.open(zipfile.ZipInfo("big/member.txt", STAMP), "w", force_zip64=True) as f:
        f.write(TEXT.encode() * 4)
    member(archive, "small.txt", "after the ZIP64 member\n")
with open("%s/streamed-zip64.zip" % out, "wb") as f:
    f.write(b"".join(sink.chunks))
