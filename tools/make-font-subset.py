#!/usr/bin/python3
"""Makes app/fonts/NotoSansCJKjp-Medium_subset.otf, the embedded Japanese-capable font.

Source: Noto Sans CJK JP Medium, the JP face of NotoSansCJK-Medium.ttc from Debian's
fonts-noto-cjk-extra. Needs Debian's python3-fonttools.

The subset covers printable ASCII, the hiragana and katakana blocks, the level-1 kanji of
JIS X 0208 (2,965 characters), Japanese punctuation, and every non-ASCII character found
in the program's sources, so no text the program shows falls back to a missing glyph.

Usage: tools/make-font-subset.py [source.ttc] [output.otf]
"""

import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

ROOT = pathlib.Path (__file__).resolve().parent.parent
DEFAULT_SOURCE = pathlib.Path ("/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc")
DEFAULT_OUTPUT = ROOT / "app" / "fonts" / "NotoSansCJKjp-Medium_subset.otf"
FACE_NAME = "Noto Sans CJK JP Medium"
SOURCE_FOLDERS = ("app", "editor", "core")

# Punctuation and marks that Japanese text uses besides the kana and kanji.
JAPANESE_PUNCTUATION = "、。・ー「」『』（）！？：；〜…　"


def printable_ascii():
    return {chr (c) for c in range (0x20, 0x7F)}


def kana():
    hiragana = {chr (c) for c in range (0x3041, 0x3097)}
    katakana = {chr (c) for c in range (0x30A1, 0x30FB)}
    return hiragana | katakana


def jis_level1_kanji():
    # Rows 16 to 47 of JIS X 0208, through EUC-JP (row r, cell c -> bytes 0xA0 + r, 0xA0 + c).
    chars = set()
    for row in range (16, 48):
        for cell in range (1, 95):
            try:
                chars.add (bytes ([0xA0 + row, 0xA0 + cell]).decode ("euc_jp"))
            except UnicodeDecodeError:
                pass
    return chars


def source_texts():
    chars = set()
    for folder in SOURCE_FOLDERS:
        for path in sorted ((ROOT / folder).glob ("*")):
            if path.suffix in (".h", ".cpp"):
                chars |= {ch for ch in path.read_text (encoding="utf-8") if ord (ch) > 0x7F}
    return chars


def find_face (source):
    collection = TTCollection (str (source))
    for index, font in enumerate (collection.fonts):
        if font["name"].getDebugName (4) == FACE_NAME:
            return index
    sys.exit (f"{source}: no face named {FACE_NAME}")


def main():
    source = pathlib.Path (sys.argv[1]) if len (sys.argv) > 1 else DEFAULT_SOURCE
    output = pathlib.Path (sys.argv[2]) if len (sys.argv) > 2 else DEFAULT_OUTPUT

    if not source.exists():
        sys.exit (f"{source} is missing: apt-get install fonts-noto-cjk-extra")

    kanji = jis_level1_kanji()
    if len (kanji) != 2965:
        sys.exit (f"expected 2965 level-1 kanji, found {len (kanji)}")

    chars = printable_ascii() | kana() | kanji | set (JAPANESE_PUNCTUATION) | source_texts()

    options = subset.Options()
    options.font_number = find_face (source)
    options.hinting = False
    options.layout_features = []  # JUCE shapes no OpenType features; alternates only add size
    options.notdef_outline = True
    options.desubroutinize = False

    font = subset.load_font (str (source), options)
    subsetter = subset.Subsetter (options)
    subsetter.populate (unicodes=[ord (ch) for ch in chars])
    subsetter.subset (font)

    missing = sorted (ch for ch in chars if ord (ch) not in font.getBestCmap())
    if missing:
        sys.exit ("the source font lacks: " + "".join (missing))

    output.parent.mkdir (parents=True, exist_ok=True)
    subset.save_font (font, str (output), options)
    print (f"{output}: {len (chars)} code points, {output.stat().st_size} bytes")


if __name__ == "__main__":
    main()
