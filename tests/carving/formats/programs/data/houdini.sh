#!/bin/sh
# Writes a Houdini scene the way Houdini stores one: an ASCII (odc) cpio
# archive of the scene's sections, ".start" first. Called by make-samples.sh.
set -eu
dir=$(mktemp -d)
printf 'fplayback -i on -r off -f 1 -e on -h 1 -t on -a on -k on -s 1\n' > "$dir/.start"
cat > "$dir/.variables" <<'HSCRIPT'
set -g ACTIVETAKE = 'Main'
set -g HIP = '/home/artist/shots'
set -g HIPFILE = '/home/artist/shots/shot010_fx.hip'
set -g HIPNAME = 'shot010_fx'
HSCRIPT
printf 'opcf /obj\nopadd -n geo geo1\n' > "$dir/obj.def"
(cd "$dir" && printf '.start\n.variables\nobj.def\n' | cpio -o -H odc --quiet) > "$dir/blocked"
# cpio pads its output to whole blocks; a scene file ends with its trailer.
python3 -c 'import sys; b = open(sys.argv[1], "rb").read(); open("scene.hip", "wb").write(b[:b.index(b"TRAILER!!!\0") + 11])' "$dir/blocked"
rm -rf "$dir"
