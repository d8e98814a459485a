#!/usr/bin/python3
"""Makes the players' guide for the zip: one HTML page from docs/guide.md, with its pictures in a
folder beside it, readable offline by double-click.

  make-guide.py GUIDE_MD FOLDER

Writes FOLDER/guide.html and FOLDER/guide/*.png (the pictures the page shows, copied byte for
byte). The page is made by Debian's python3-markdown; it carries its own style sheet and no
script, font, image or link that leads out of the folder: a link to the repository's
packaging/README.txt becomes README.txt beside the page, and any other link that leaves the
folder stops the build. What stands between the comments "<!-- repository only -->" and
"<!-- /repository only -->" (notes for the repository's readers) is left out. A line break
between two Japanese characters is dropped, as a browser would show it as a blank. The same
input gives the same bytes.
"""
import html
import os
import re
import shutil
import sys

import markdown
from markdown.extensions.toc import TocExtension, slugify_unicode

PAGE = "guide.html"
PICTURES = "guide"
# Links of the repository's page that have their own file in the zip (the link and its text).
LINKS_IN_THE_ZIP = {"../packaging/README.txt": "README.txt"}
REPOSITORY_ONLY = re.compile(r"<!-- repository only -->.*?<!-- /repository only -->\n?", re.S)
# Characters of Japanese text: kana, kanji, full-width forms and Japanese punctuation.
JAPANESE = "\u3000-\u30ff\u4e00-\u9fff\uff01-\uff60"

STYLE = """
body { font-family: "Yu Gothic UI", "Meiryo", "MS PGothic", "Noto Sans CJK JP", sans-serif;
       line-height: 1.7; max-width: 56em; margin: 0 auto; padding: 1em 1.5em 3em; color: #222;
       background: #fff; }
h1 { font-size: 1.6em; border-bottom: 2px solid #ccc; padding-bottom: .2em; }
h2 { font-size: 1.35em; margin-top: 2em; border-bottom: 1px solid #ddd; padding-bottom: .15em; }
h3 { font-size: 1.1em; margin-top: 1.6em; }
img { max-width: 100%; height: auto; display: block; margin: .8em 0; }
code { font-family: Consolas, "MS Gothic", monospace; background: #f3f3f3; padding: 0 .25em; }
blockquote { margin: 1em 0; padding: .4em 1em; border-left: 4px solid #9ac; background: #f4f8fb; }
a { color: #1a5fb4; }
"""


def fail(message):
    sys.exit(f"make-guide: {message}")


def local_target(value):
    """The file a link or picture names, relative to the page; None for an anchor of the page."""
    if value.startswith("#"):
        return None
    if re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", value) or value.startswith("//") or value.startswith("/"):
        fail(f"the guide refers outside the zip: {value}")
    path = os.path.normpath(value.split("#", 1)[0])
    if path.startswith(".."):
        fail(f"the guide refers outside the zip: {value}")
    return path


def main(source, folder):
    with open(source, encoding="utf-8") as f:
        text = REPOSITORY_ONLY.sub("", f.read())
    body = markdown.markdown(text, extensions=[TocExtension(slugify=slugify_unicode)], output_format="html")
    body = re.sub(rf"(?<=[{JAPANESE}])\n[ \t]*(?=[{JAPANESE}0-9])", "", body)
    for link, in_zip in LINKS_IN_THE_ZIP.items():
        body = body.replace(f">{link.lstrip('./')}</a>", f">{in_zip}</a>")

    def relink(match):
        attribute, value = match.group(1), html.unescape(match.group(2))
        value = LINKS_IN_THE_ZIP.get(value, value)
        local_target(value)  # fails for a link that leaves the folder
        return f'{attribute}="{html.escape(value)}"'

    body = re.sub(r'\b(href|src)="([^"]*)"', relink, body)
    pictures = sorted({html.unescape(p) for p in re.findall(r'<img [^>]*src="([^"]*)"', body)})
    for picture in pictures:
        path = local_target(picture)
        if os.path.dirname(path) != PICTURES:
            fail(f"a picture outside {PICTURES}/: {picture}")
    title = re.search(r"<h1[^>]*>(.*?)</h1>", body, re.S)
    page = ("<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            f"<title>{re.sub(r'<[^>]+>', '', title.group(1)) if title else 'Orbelshutter'}</title>\n"
            f"<style>{STYLE}</style>\n</head>\n<body>\n{body}\n</body>\n</html>\n")

    os.makedirs(os.path.join(folder, PICTURES), exist_ok=True)
    here = os.path.dirname(os.path.abspath(source))
    for picture in pictures:
        shutil.copyfile(os.path.join(here, picture), os.path.join(folder, picture))
    with open(os.path.join(folder, PAGE), "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
