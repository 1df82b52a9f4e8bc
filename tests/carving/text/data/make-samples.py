#!/usr/bin/env python3
"""Writes the text samples of the text detection tests and truth.tsv.

Each sample is a file as a program or a person would have saved it: JSON
and e-mail come from Python's own writers, the UTF-16 samples from iconv
(as Notepad and regedit save them, with a byte-order mark). truth.tsv
lists file, expected kind label and expected found name ("-" for none).
Run it from anywhere; it rewrites the samples beside itself.
"""
import email.message
import email.policy
import json
import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
rows = []


def write(name, data, label, found="-"):
    if isinstance(data, str):
        data = data.encode("ascii")
    (HERE / name).write_bytes(data)
    rows.append((name, label, found))


def utf16(text):
    # iconv's UTF-16 writes a byte-order mark in the machine's order (little-endian here).
    return subprocess.run(["iconv", "-f", "UTF-8", "-t", "UTF-16"], input=text.encode("utf-8"),
                          capture_output=True, check=True).stdout


prose = (
    "The lighthouse keeper wrote in his journal every evening after the lamp was lit.\n"
    "He noted the wind, the colour of the sea and the ships that passed the point.\n"
    "Some nights nothing passed at all, and he wrote only the weather and the hour.\n"
)
write("notes.txt", prose, "TXTa")
write("journal.txt", "".join(f"Day {n}: {prose}" for n in range(1, 31)).replace("\n", "\r\n"), "TXTa")
write("server.txt", "".join(f"2026 12 14 worker {n % 7} finished batch {n} in {n * 37 % 1000} ms\n"
                            for n in range(1, 1400)), "TXTa")
# 8-bit text with letters above 0xA0, as a Windows editor saves it; the
# bytes 0x80-0xA0 (windows-1250's š, ť, ž among them) end a text run.
write("gruesse.txt", ("Grüße aus München: schöne Äpfel, große Birnen.\r\n" * 20).encode("cp1252"), "TXTa")

header = "Name;Date/Time;Value;Extra\r\n"
people = ["Alice", "Bohumil", "Clara", "Dusan", "Edith", "Frantisek", "Gustav", "Hana"]
write("readings.csv", header + "".join(f"{people[n % 8]};2026{n % 12 + 10}{n % 28 + 10};{n * 131 % 9000 + 1000};"
                                       f"{'yes' if n % 3 else 'no'}\r\n" for n in range(60)),
      "CSV", "Name-Date_Time-Value.csv")

write("settings.json", json.dumps({"name": "orchard", "trees": [{"kind": "apple", "rows": n, "height": n * 3}
                                                                for n in range(40)]}, indent=2) + "\n", "JSON")

xml = ('<?xml version="1.0" encoding="UTF-8"?>\n<inventory>\n' +
       "".join(f'  <item id="{n}"><label>Crate {n}</label><count>{n * 7}</count></item>\n' for n in range(30)) +
       "</inventory>\n")
write("inventory.xml", xml, "XML")

write("page.html", '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
      "<title>Quarterly Report: North / South</title>\n</head>\n<body>\n" +
      "".join(f"<p>Paragraph {n} of the report on the harbour works.</p>\n" for n in range(25)) +
      "</body>\n</html>\n", "HTML", "Quarterly Report  North   South.html")

write("shape.svg", '<?xml version="1.0" standalone="no"?>\n'
      '<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">\n'
      '<svg width="120" height="120" xmlns="http://www.w3.org/2000/svg">\n' +
      "".join(f'  <circle cx="{n * 10}" cy="{n * 5}" r="{n + 2}" fill="#{n * 8:02x}3366"/>\n' for n in range(12)) +
      "</svg>\n", "SVG")

write("track.gpx", '<?xml version="1.0" encoding="UTF-8"?>\n'
      '<gpx version="1.1" creator="logger" xmlns="http://www.topografix.com/GPX/1/1">\n<trk><trkseg>\n' +
      "".join(f'  <trkpt lat="49.{1000 + n}" lon="16.{2000 + n}"><ele>{200 + n}</ele></trkpt>\n'
              for n in range(40)) + "</trkseg></trk>\n</gpx>\n", "GPX")

write("hello.c", "#include <stdio.h>\n#include <string.h>\n\nstatic int total(const int *v, int n)\n{\n"
      "    int s = 0;\n    for (int i = 0; i < n; ++i)\n        s += v[i];\n    return s;\n}\n\n"
      "int main(void)\n{\n    int values[] = {1, 2, 3, 4};\n"
      '    printf("%d\\n", total(values, 4));\n    return 0;\n}\n', "C")

write("shapes.cpp", '#include "stdafx.h"\n#include <vector>\n\nclass Shape {\npublic:\n'
      "    virtual ~Shape() = default;\n    virtual double area() const = 0;\n};\n\n"
      "class Square : public Shape {\npublic:\n    explicit Square(double side) : side_(side) {}\n"
      "    double area() const override { return side_ * side_; }\nprivate:\n    double side_;\n};\n\n"
      "int main()\n{\n    std::vector<Square> squares(3, Square(2.0));\n    return squares.size() == 3 ? 0 : 1;\n}\n",
      "CPP")

write("Program.cs", "using System;\nusing System.Collections.Generic;\n\nnamespace Orchard\n{\n"
      "    public record Tree(string Kind, int Rows);\n\n    public static class Trees\n    {\n"
      "        public static IEnumerable<Tree> All()\n        {\n            yield return new Tree(\"apple\", 4);\n"
      "            yield return new Tree(\"pear\", 2);\n        }\n    }\n}\n", "CS")

write("menu.js", "$(document).ready(function () {\n  var items = $('.menu li');\n"
      "  items.on('click', function () {\n    items.removeClass('active');\n    $(this).addClass('active');\n"
      "  });\n  $('#title').text('Orchard');\n  $('#count').text(items.length);\n});\n", "JS")

write("report.py", "import os\nimport sys\n\n\ndef sizes(folder):\n    for name in sorted(os.listdir(folder)):\n"
      "        path = os.path.join(folder, name)\n        if os.path.isfile(path):\n"
      "            yield name, os.path.getsize(path)\n\n\nif __name__ == '__main__':\n"
      "    for name, size in sizes(sys.argv[1]):\n        print(f'{size:10} {name}')\n", "PY")

write("count.pl", "#!/usr/bin/perl\nuse strict;\nuse warnings;\n\nmy %seen;\nwhile (my $line = <STDIN>) {\n"
      "    chomp $line;\n    $seen{$line}++;\n}\nforeach my $key (sort keys %seen) {\n"
      "    printf \"%6d %s\\n\", $seen{$key}, $key;\n}\n", "PL")

write("guest.php", "<?php\n$name = isset($_GET['name']) ? $_GET['name'] : 'guest';\n$count = 3;\n"
      "for ($i = 0; $i < $count; $i++) {\n    echo htmlspecialchars($name), \"\\n\";\n}\n"
      "echo 'Thank you for visiting the orchard pages.';\n?>\n", "PHP")

write("schema.sql", "CREATE TABLE trees (\n  id INTEGER PRIMARY KEY,\n  kind VARCHAR(40) NOT NULL,\n"
      "  planted DATE\n);\n\nINSERT INTO trees (id, kind, planted) VALUES (1, 'apple', '2020-03-01');\n"
      "INSERT INTO trees (id, kind, planted) VALUES (2, 'pear', '2021-04-11');\n\n"
      "SELECT kind, COUNT(*) FROM trees GROUP BY kind;\n", "SQL")

write("backup.bat", "@echo off\r\nsetlocal\r\nset SOURCE=C:\\Orchard\\Data\r\nset TARGET=D:\\Backup\r\n"
      "if not exist %TARGET% mkdir %TARGET%\r\nxcopy %SOURCE% %TARGET% /E /I /Y\r\n"
      "echo Backup finished at %TIME%\r\nendlocal\r\n", "BAT")

reg = ("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Orchard]\r\n"
       "\"Rows\"=dword:00000004\r\n\"Kind\"=\"apple\"\r\n\"Path\"=\"C:\\\\Orchard\\\\Data\"\r\n\r\n"
       "[HKEY_CURRENT_USER\\Software\\Orchard\\Window]\r\n\"Left\"=dword:00000064\r\n\"Top\"=dword:00000032\r\n")
write("orchard.reg", reg, "REG")
write("orchard-unicode.reg", utf16(reg * 3), "REG")

write("letter.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n\\f0\\fs24 " +
      "".join(f"Line {n} of the letter to the harbour master.\\par\n" for n in range(20)) + "}\n", "RTF")

message = email.message.EmailMessage(policy=email.policy.SMTP)
message["From"] = "Hana Novakova <hana@example.org>"
message["To"] = "Gustav <gustav@example.org>"
message["Subject"] = "Zpráva o sklizni: jablka a hrušky"
message["Date"] = "Mon, 14 Dec 2026 10:00:00 +0100"
message.set_content("".join(f"Row {n}: the harvest went well this year.\n" for n in range(30)))
write("harvest.eml", message.as_bytes(), "EML", "Zpráva o sklizni  jablka a hrušky.eml")

write("contact.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Hana Novakova\r\nN:Novakova;Hana;;;\r\n"
      "ORG:Orchard Cooperative\r\nTEL;TYPE=WORK,VOICE:+420 555 0100\r\nEMAIL;TYPE=INTERNET:hana@example.org\r\n"
      "ADR;TYPE=WORK:;;Sady 12;Brno;;60200;Czech Republic\r\nNOTE:Keeps the harvest records.\r\nEND:VCARD\r\n", "VCF")

write("notes-unicode.txt", utf16(prose.replace("\n", "\r\n") * 4), "TXTu")
write("inventory-unicode.xml", utf16(xml.replace('encoding="UTF-8"', 'encoding="UTF-16"')), "XML")

with open(HERE / "truth.tsv", "w", encoding="utf-8") as truth:
    truth.write("# file\tkind\tfound name\n")
    for row in rows:
        truth.write("\t".join(row) + "\n")
