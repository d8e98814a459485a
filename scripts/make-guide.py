#!/usr/bin/python3
"""Makes the players' guide for the zip: one HTML page from docs/guide.md, with its pictures in a
folder beside it, readable offline by double-click.

  make-guide.py GUIDE_MD FOLDER

Writes FOLDER/guide.html and FOLDER/guide/*.png (the pictures the page shows, copied byte for
byte). The page is made by Debian's python3-markdown; it carries its own style sheet and no
script, font, image or link that leads out of the folder: a link to the repository's
packaging/README.txt becomes README.txt beside the page, and any other link that leaves the
folder stops the build. What stands between the comments "<!-- repository only -->" and
"<!-- /repository only -->" (notes for the repository's readers) is left out. The same input
gives the same bytes.

  make-guide.py --self-test

runs the page rules below on a table of cases and on docs/guide.md, and exits non-zero when one
fails.

The page rules:
- A source line break is shown by a browser as a blank. In the Japanese half it is dropped where
  Japanese text leaves no blank: beside Japanese punctuation or full-width forms (、。「」（）・...),
  between two kana or kanji, and between kana or kanji and a digit or a circled number (①-⑳).
  Between kana or kanji and a Latin letter it stays a blank, as the guide writes "zip の". In the
  English half it is dropped only between two Japanese characters (a Japanese text broken inside).
  Inline tags (<code>, <strong>, ...) on either side of the break do not count; preformatted text
  keeps every break.
- The part from the heading "English" on is marked lang="en".
- Every picture stands on its own line with its caption on the next line in emphasis
  (*caption*); the two become a figure with the caption under the picture. A picture without a
  caption stops the build.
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
# The heading that starts the English half (its id as python-markdown's toc makes it).
ENGLISH_HEADING = '<h2 id="english">'

STYLE = """
figure { margin: 1em 0 1.4em; }
figcaption { font-size: .92em; color: #444; margin-top: -.3em; }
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


def char_kind(c):
    """'punct' for Japanese punctuation and full-width forms, 'kana' for kana and kanji, 'digit'
    for ASCII digits and circled numbers, 'latin' for other letters, None for anything else."""
    code = ord(c)
    if 0x3000 <= code <= 0x303F or 0xFF01 <= code <= 0xFF60 or code in (0x30FB, 0x2026):
        return "punct"
    if 0x3040 <= code <= 0x30FF or 0x4E00 <= code <= 0x9FFF or 0x3400 <= code <= 0x4DBF:
        return "kana"
    if c.isdigit() and code < 0x80 or 0x2460 <= code <= 0x2473:
        return "digit"
    if c.isalpha():
        return "latin"
    return None


def joins(left, right, japanese):
    """True when a line break between the visible characters `left` and `right` is dropped."""
    a, b = char_kind(left), char_kind(right)
    if not japanese:
        return a in ("kana", "punct") and b in ("kana", "punct")
    if a == "punct" or b == "punct":
        return a is not None and b is not None
    if a == "kana" or b == "kana":
        return {a, b} <= {"kana", "digit"}
    return False


TAG = re.compile(r"<[^>]*>")
BLOCK = re.compile(r"</?(?:p|h[1-6]|li|ul|ol|blockquote|div|figure|figcaption|pre)\b[^>]*>")
BREAK = re.compile(r"\n[ \t]*")


def join_lines(body, japanese):
    """Drops the line breaks of `body` (HTML) that would show as a blank where the half's text
    has none (see the page rules above); tags are looked through to the visible characters."""
    # The visible text with, for each of its characters, its place in `body`.
    visible = []
    position = 0
    for tag in TAG.finditer(body):
        visible.extend((i, body[i]) for i in range(position, tag.start()))
        position = tag.end()
    visible.extend((i, body[i]) for i in range(position, len(body)))
    index = {place: n for n, (place, _) in enumerate(visible)}
    preformatted = [m.span() for m in re.finditer(r"<pre\b.*?</pre>", body, re.S)]
    cuts = []
    for match in BREAK.finditer(body):
        if match.start() not in index or any(a <= match.start() < b for a, b in preformatted):
            continue  # inside a tag, or in preformatted text where every break is kept
        before = index[match.start()] - 1
        after = index[match.start()] + 1
        while after < len(visible) and visible[after][0] < match.end():
            after += 1
        if before < 0 or after >= len(visible):
            continue
        if joins(visible[before][1], visible[after][1], japanese):
            cuts.append((match.start(), match.end()))
    for start, end in reversed(cuts):
        body = body[:start] + body[end:]
    return body


FIGURE = re.compile(r"<p>(<img [^>]*>)\n<em>(.*?)</em></p>", re.S)


def make_figures(body):
    """Each picture with its caption becomes a figure; a picture left without one fails."""
    body = FIGURE.sub(r"<figure>\1<figcaption>\2</figcaption></figure>", body)
    for picture in re.finditer(r"<img [^>]*>", body):
        if not body[:picture.start()].endswith("<figure>"):
            fail(f"a picture without a caption on the next line: {picture.group(0)}")
    return body


def mark_english(body):
    """The English half (from its heading on) in a block marked lang="en"."""
    start = body.find(ENGLISH_HEADING)
    if start < 0:
        fail("no English heading")
    return join_lines(body[:start], True) + '<div lang="en">\n' + join_lines(body[start:], False) + "\n</div>"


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


def render(text):
    """The page's body from the guide's Markdown, with the page rules applied."""
    text = REPOSITORY_ONLY.sub("", text)
    body = markdown.markdown(text, extensions=[TocExtension(slugify=slugify_unicode)], output_format="html")
    return mark_english(make_figures(body))


# The line-join rule: (HTML with a source line break, Japanese half?, what the browser must get).
JOIN_CASES = [
    ("Windows\n（Windows 7", True, "Windows（Windows 7"),
    ("は、\nzip の", True, "は、zip の"),
    ("選び、\n② で", True, "選び、② で"),
    ("32\nビット", True, "32ビット"),
    ("ビット\n32", True, "ビット32"),
    ("を\n  使い続ける", True, "を使い続ける"),
    ("消えます。</strong>\n<strong>次に", True, "消えます。</strong><strong>次に"),
    ("<code>imgctl.dll</code>\n「", True, "<code>imgctl.dll</code>「"),
    ("読み込む\nDLL は", True, "読み込む\nDLL は"),
    ("the\nzip", True, "the\nzip"),
    ("7\nSP1", True, "7\nSP1"),
    ("「設定中なんで撮影はしませんー」\ntoo", False, "「設定中なんで撮影はしませんー」\ntoo"),
    ("shows\n「幅」", False, "shows\n「幅」"),
    ("メテオス\nあげろ", False, "メテオスあげろ"),
    ("500\nx 375", False, "500\nx 375"),
    ("<p>一。</p>\n<p>二", True, "<p>一。</p><p>二"),
    ("<pre><code>一\n二</code></pre>", True, "<pre><code>一\n二</code></pre>"),
]


def self_test():
    failures = []
    for html_in, japanese, wanted in JOIN_CASES:
        got = join_lines(html_in, japanese)
        if got != wanted:
            failures.append(f"join {html_in!r} ({'ja' if japanese else 'en'}): {got!r}, not {wanted!r}")
    # A picture without a caption stops the build.
    try:
        render("## English\n\n![a](guide/x.png)\n\ntext\n")
        failures.append("a picture without a caption was let through")
    except SystemExit:
        pass
    page = render("## 日本語\n\n![a](guide/x.png)\n*図*\n\n## English\n\nx\n")
    if "<figure><img" not in page or "<figcaption>図</figcaption></figure>" not in page:
        failures.append(f"a captioned picture is no figure: {page!r}")
    if '<div lang="en">\n<h2 id="english">' not in page or page.find('lang="en"') < page.find("figure"):
        failures.append(f"the English half is not marked lang=\"en\": {page!r}")
    # The guide itself: the blanks of the old page are gone, every picture has its caption.
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "docs", "guide.md"),
              encoding="utf-8") as f:
        guide = render(f.read())
    # The Japanese half's running text: blocks parted by a mark, inline tags taken out.
    japanese_half = TAG.sub("", BLOCK.sub("\u00b6", guide[:guide.find('<div lang="en">')]))
    for blank in re.finditer(r"[、。（「][ \n]+(?=[^\s\u00b6])", japanese_half):
        at = blank.start()
        failures.append(f"guide: a blank after {blank.group(0)[0]}: {japanese_half[at - 20:at + 20]!r}")
    if guide.count("<img ") != guide.count("<figcaption>"):
        failures.append("guide: a picture without a caption")
    for message in failures:
        print(f"make-guide: self-test FAILED: {message}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"make-guide: ok: self-test ({len(JOIN_CASES)} line joins, figures, lang=\"en\", the guide's own page)")


def main(source, folder):
    body = render(open(source, encoding="utf-8").read())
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
    if sys.argv[1:] == ["--self-test"]:
        self_test()
    elif len(sys.argv) != 3:
        sys.exit(__doc__)
    else:
        main(sys.argv[1], sys.argv[2])
