"""Appends an incremental update to a PDF, as an editor saving a change
does: a new Info object, a cross-reference section for it and a trailer
pointing back at the previous one, ending in its own %%EOF.
Usage: append-pdf-update.py IN OUT"""
import re
import sys

data = open(sys.argv[1], "rb").read()
size = int(re.findall(rb"/Size (\d+)", data)[-1])
root = re.findall(rb"/Root (\d+ \d+ R)", data)[-1]
previous = int(re.findall(rb"startxref\s+(\d+)", data)[-1])

update = b"%d 0 obj\n<</Title (Updated title)/Producer (incremental update)>>\nendobj\n" % size
xref_at = len(data) + len(update)
update += b"xref\n0 1\n0000000000 65535 f \n%d 1\n%010d 00000 n \n" % (size, len(data))
update += b"trailer\n<</Size %d/Root %s/Info %d 0 R/Prev %d>>\nstartxref\n%d\n%%%%EOF\n" % (
    size + 1, root, size, previous, xref_at)
open(sys.argv[2], "wb").write(data + update)
