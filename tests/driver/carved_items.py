"""The driver's carve over an image, its items grouped by the sector they
start at, each with the SHA-256 of the file it was written to."""
import hashlib
import json
import os
import shutil
import subprocess


def carve_by_sector(driver, image, out, timeout=300):
    """Carves `image` into a fresh folder `out`; None (the failure printed)
    when the driver failed."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run = subprocess.run([driver, "carve", image, out], capture_output=True, text=True, timeout=timeout)
    if run.returncode != 0:
        print(f"carve failed ({run.returncode}): {run.stderr}")
        return None
    by_sector = {}
    for line in run.stdout.splitlines():
        item = json.loads(line)
        if "file" in item:
            with open(os.path.join(out, item["file"]), "rb") as written:
                item["sha256"] = hashlib.sha256(written.read()).hexdigest()
        by_sector.setdefault(item["sector"], []).append(item)
    return by_sector
