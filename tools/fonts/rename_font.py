#!/usr/bin/env python3
"""Writes a copy of a font file whose names carry another family name.

    rename_font.py SOURCE DESTINATION FAMILY

The name table's family (1), full name (4) and PostScript name (6) records are rewritten in every
platform and language they appear in; the typographic and WWS family and style records (16, 17, 21,
22) are dropped, so a reader finds the family in record 1 alone. A CFF outline table gets the same
names. The style (record 2), every outline and the header's dates stay as they are.
"""
import sys

from fontTools.ttLib import TTFont


def main(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    source, destination, family = argv[1:]
    # The source's modified time is kept, so the same source always gives the same bytes.
    font = TTFont(source, recalcTimestamp=False)
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    full = family if style == "Regular" else family + " " + style
    postscript = (family + "-" + style).replace(" ", "")
    names.names = [r for r in names.names if r.nameID not in (16, 17, 21, 22)]
    values = {1: family, 4: full, 6: postscript}
    for nid, value in values.items():
        found = False
        for record in names.names:
            if record.nameID == nid:
                record.string = value
                found = True
        if not found:
            names.setName(value, nid, 3, 1, 0x409)
    if "CFF " in font:
        cff = font["CFF "].cff
        cff.fontNames = [postscript]
        top = cff.topDictIndex[0]
        top.FamilyName = family
        top.FullName = full
    font.save(destination)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
