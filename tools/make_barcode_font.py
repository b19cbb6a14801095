#!/usr/bin/env python3
"""Builds bar25IT.TTF, the interleaved 2 of 5 barcode font of the fines payment form.

Each glyph draws one pair of digits: the first digit in its five bars, the second in the five spaces
between them. The characters follow the reference table codBarras (resources/refdata/40_codbarras.sql):
pair n is '0'..'9' for 0-9, 'A'..'Z' for 10-35, 'a'..'z' for 36-61 and U+00C0.. for 62-99. '{' draws
the start pattern, '}' the stop pattern; both carry a quiet zone of 12 modules on their outer side.

Wide elements are three modules, narrow ones one, the ratio scanners read most reliably. Bars are 2.2 em
tall, so at 18 pt a module is 0.25 mm and the bars 14 mm.

Needs Debian's python3-fonttools. Usage: make_barcode_font.py OUTPUT.TTF
"""
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
MODULE = 40            # narrow bar or space, in font units
WIDE = 3 * MODULE
BAR_HEIGHT = 2200
QUIET = 12 * MODULE

PATTERNS = {  # N narrow, W wide, for each digit
    0: "NNWWN", 1: "WNNNW", 2: "NWNNW", 3: "WWNNN", 4: "NNWNW",
    5: "WNWNN", 6: "NWWNN", 7: "NNNWW", 8: "WNNWN", 9: "NWNWN",
}


def width(element):
    return WIDE if element == "W" else MODULE


def char_for_pair(n):
    if n < 10:
        return chr(48 + n)
    if n < 36:
        return chr(65 + n - 10)
    if n < 62:
        return chr(97 + n - 36)
    return chr(192 + n - 62)


def glyph_from(elements, lead=0, trail=0):
    """elements: (is_bar, width) from left to right. Returns (glyph, advance, lsb)."""
    pen = TTGlyphPen(None)
    x = lead
    first_bar = None
    for is_bar, w in elements:
        if is_bar:
            if first_bar is None:
                first_bar = x
            pen.moveTo((x, 0))
            pen.lineTo((x, BAR_HEIGHT))
            pen.lineTo((x + w, BAR_HEIGHT))
            pen.lineTo((x + w, 0))
            pen.closePath()
        x += w
    return pen.glyph(), x + trail, first_bar or 0


def main(out):
    glyphs, metrics, cmap = {}, {}, {}
    order = [".notdef", "space"]
    empty = TTGlyphPen(None).glyph()
    glyphs[".notdef"], metrics[".notdef"] = empty, (MODULE * 10, 0)
    glyphs["space"], metrics["space"] = TTGlyphPen(None).glyph(), (MODULE * 10, 0)
    cmap[0x20] = "space"

    for n in range(100):
        bars, spaces = PATTERNS[n // 10], PATTERNS[n % 10]
        elements = []
        for b, s in zip(bars, spaces):
            elements.append((True, width(b)))
            elements.append((False, width(s)))
        name = "pair%02d" % n
        g, adv, lsb = glyph_from(elements)
        glyphs[name], metrics[name] = g, (adv, lsb)
        cmap[ord(char_for_pair(n))] = name
        order.append(name)

    g, adv, lsb = glyph_from([(True, MODULE), (False, MODULE), (True, MODULE), (False, MODULE)], lead=QUIET)
    glyphs["start"], metrics["start"] = g, (adv, lsb)
    cmap[ord("{")] = "start"
    g, adv, lsb = glyph_from([(True, WIDE), (False, MODULE), (True, MODULE)], trail=QUIET)
    glyphs["stop"], metrics["stop"] = g, (adv, lsb)
    cmap[ord("}")] = "stop"
    order += ["start", "stop"]

    fb = FontBuilder(UNITS_PER_EM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=BAR_HEIGHT, descent=0)
    fb.setupNameTable({
        "familyName": "Bar25IT",
        "styleName": "Regular",
        "uniqueFontIdentifier": "Tolvanor: Bar25IT",
        "fullName": "Bar25IT",
        "psName": "Bar25IT",
        "version": "Version 1.000",
    })
    fb.setupOS2(sTypoAscender=BAR_HEIGHT, sTypoDescender=0, sTypoLineGap=0,
                usWinAscent=BAR_HEIGHT, usWinDescent=0, fsType=0, achVendID="TOLV")
    fb.setupPost()
    # A fixed date keeps the file identical from one run to the next.
    fb.updateHead(created=0x7C259DC0, modified=0x7C259DC0)
    fb.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
