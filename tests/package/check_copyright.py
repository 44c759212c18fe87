#!/usr/bin/env python3
"""Checks the package's copyright file (Debian's machine-readable format) for check_deb.sh.

    check_copyright.py game COPYRIGHT
        the file is in the machine-readable format, its first stanza gives every file of the
        game under GPL-3+, and that licence's paragraph points to Debian's full text of it;
    check_copyright.py font COPYRIGHT LICENCE_FILE
        the font licence the web page carries as fonts/NAME (LICENCE_FILE, from
        src/platform/web/fonts/) has a stanza that names it, whose licence paragraph is that
        licence word for word and whose copyright lines are the notices the page's file holds.

Exits 1 with what is wrong; prints nothing when all is well.
"""

import os
import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(path):
    """The file's paragraphs, each a dict of field name to its value (continuation lines kept)."""
    with open(path, encoding="utf-8") as f:
        blocks = re.split(r"\n\s*\n", f.read().strip())
    out = []
    for block in blocks:
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + line[1:]
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        out.append(fields)
    return out


def words(text):
    """The text as one line of words: the wrapping, the format's empty-line dots and the rules of
    dashes under a title are gone."""
    return " ".join(w for w in text.split() if w != "." and not re.fullmatch(r"-{3,}", w))


def licence_texts(paras):
    """Short name to text, for the stand-alone licence paragraphs."""
    texts = {}
    for p in paras:
        if "License" in p and "Files" not in p and "Format" not in p:
            name, _, text = p["License"].partition("\n")
            texts[name.strip()] = text
    return texts


def fail(message):
    print(message)
    sys.exit(1)


def check_game(path):
    paras = paragraphs(path)
    if paras[0].get("Format") != FORMAT:
        fail("not in the machine-readable format: the first line is not Format: " + FORMAT)
    stanzas = [p for p in paras if "Files" in p]
    if not stanzas or stanzas[0]["Files"] != "*":
        fail("the first Files stanza is not 'Files: *'")
    licence = stanzas[0].get("License", "").split("\n")[0].strip()
    if licence != "GPL-3+":
        fail("the game's files are under '%s', not GPL-3+" % licence)
    text = licence_texts(paras).get("GPL-3+", "")
    if "/usr/share/common-licenses/GPL-3" not in text or "or (at your option) any later version" not in words(text):
        fail("the GPL-3+ paragraph does not grant 'any later version' and point to /usr/share/common-licenses/GPL-3")


def check_font(path, licence_file):
    name = os.path.basename(licence_file)
    paras = paragraphs(path)
    stanzas = [p for p in paras if "Files" in p and re.search(r"\bfonts/" + re.escape(name) + r"\b", p.get("Comment", ""))]
    if len(stanzas) != 1:
        fail("%d stanzas name the page's fonts/%s; one should" % (len(stanzas), name))
    stanza = stanzas[0]
    short = stanza.get("License", "").split("\n")[0].strip()
    text = licence_texts(paras).get(short)
    if text is None:
        fail("fonts/%s: the licence %s has no paragraph of its text" % (name, short))
    with open(licence_file, encoding="utf-8") as f:
        shipped = words(f.read())
    if words(text) not in shipped:
        fail("fonts/%s: the %s paragraph is not the licence the page carries" % (name, short))
    for notice in stanza.get("Copyright", "").split("\n"):
        year, _, holder = notice.strip().partition(" ")
        if not re.search(re.escape(year) + r"\b.*" + re.escape(holder.rstrip(".")), shipped):
            fail("fonts/%s lacks the notice '%s' the copyright file gives" % (name, notice.strip()))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "game":
        check_game(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "font":
        check_font(sys.argv[2], sys.argv[3])
    else:
        fail(__doc__)
