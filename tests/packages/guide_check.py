#!/usr/bin/python3
"""Checks the Windows packages' 使用说明.txt against docs/使用说明.md, run by CTest:
  guide_check.py 使用说明.txt 使用说明.md
Plain text for Notepad: UTF-8 with its mark, CR LF, at most 80 columns (a
wide character counting two, a tab to the next multiple of 8), no line
starting with closing punctuation or ending with opening, no Markdown marks, each table row as its first cell on a line and the other cells
indented two spaces below, the screens kept as they are, and every word
of the guide still there.
"""
import re
import sys
import unicodedata

WIDTH = 80


def fail(errors):
    sys.exit("FAILED:\n" + "\n".join(errors))


def columns(line):
    n = 0
    for ch in line:
        if ch == "\t":
            n = (n // 8 + 1) * 8
        elif unicodedata.east_asian_width(ch) in "WFA":
            n += 2
        else:
            n += 1
    return n


def squeezed(text):
    return re.sub(r"\s+", "", text)


def plain(md_text):
    """The words of Markdown text without its marks."""
    return md_text.replace("**", "").replace("`", "")


def code_lines(md_lines):
    code, previous_blank, in_code = [], True, False
    for line in md_lines:
        if line.startswith("    ") and (previous_blank or in_code):
            code.append(line)
            in_code = True
        else:
            in_code = in_code and line == ""
        previous_blank = line == ""
    return code


def main(txt_path, md_path):
    raw = open(txt_path, "rb").read()
    md = open(md_path, encoding="utf-8").read()
    md_lines = md.split("\n")
    errors = []
    if not raw.startswith(b"\xef\xbb\xbf"):
        errors.append("no UTF-8 byte-order mark")
    if raw.replace(b"\r\n", b"").count(b"\n") or raw.replace(b"\r\n", b"").count(b"\r"):
        errors.append("a line does not end in CR LF")
    text = raw[3:].decode("utf-8")
    lines = text.split("\r\n")
    code = set(code_lines(md_lines))

    for number, line in enumerate(lines, 1):
        if columns(line) > WIDTH:
            errors.append(f"line {number} is {columns(line)} columns: {line}")
        if line in code:
            continue  # the screens show the program's own ** and tabs
        # Chinese text breaks anywhere, but never before its closing
        # punctuation nor after its opening one.
        if re.match(r"\s*[，。、；：！？）》”’…]", line) or re.search(r"[（《“‘]$", line):
            errors.append(f"line {number} breaks at punctuation: {line}")
        for mark, pattern in (("**", r"\*\*"), ("`", "`"), ("heading", r"^#"),
                              ("table", r"^\||\s\|\s"), ("list", r"^\s*[-*+] "),
                              ("link", r"\]\(")):
            if re.search(pattern, line):
                errors.append(f"line {number} has a Markdown {mark}: {line}")

    # The screens, line by line as they are.
    for line in code:
        if line not in lines:
            errors.append(f"the screen line is not kept: {line!r}")

    # Each table row: its first cell alone on a line, then the others, each
    # indented two spaces (wrapped lines too).
    for row in (l for l in md_lines if l.startswith("|") and not re.fullmatch(r"[|: -]+", l)):
        cells = [plain(c.strip()) for c in row.strip("|").split("|")]
        try:
            at = lines.index(cells[0])
        except ValueError:
            errors.append(f"the row's first cell is not on a line of its own: {cells[0]}")
            continue
        below = []
        for line in lines[at + 1:]:
            if not line.startswith("  ") or line.startswith("   "):
                break
            below.append(line[2:])
        if squeezed("".join(below)) != squeezed("".join(cells[1:])):
            errors.append(f"the row {cells[0]}: below it {below}, not {cells[1:]}")

    # Nothing lost or added but the marks, the bullets and the spacing.
    md_words = []
    for line in md_lines:
        if re.fullmatch(r"\|[|: -]+", line):
            continue
        if line not in code:
            line = re.sub(r"^#+ ", "", plain(line))
            line = re.sub(r"^- ", "", line).replace("|", "")
        md_words.append(line)
    txt_words = [re.sub(r"^· ", "", line) for line in lines]
    if squeezed("".join(md_words)) != squeezed("".join(txt_words)):
        a, b = squeezed("".join(md_words)), squeezed("".join(txt_words))
        at = next((i for i in range(min(len(a), len(b))) if a[i] != b[i]), min(len(a), len(b)))
        errors.append(f"the text differs from the guide's at: {a[at - 20:at + 40]!r} against "
                      f"{b[at - 20:at + 40]!r}")
    if errors:
        fail(errors)
    print(f"{len(lines)} lines, the widest {max(map(columns, lines))} columns")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
