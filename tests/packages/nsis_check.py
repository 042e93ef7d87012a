#!/usr/bin/python3
"""Checks the script CPack made the installer from (a silent install shows
no page), run by CTest:
  nsis_check.py project.nsi
The pages and the uninstaller's speak Simplified Chinese and nothing else;
the last page offers to start the program, in Documents\\成绩册.
"""
import re
import sys


def fail(message):
    sys.exit("FAILED: " + message)


def main(path):
    script = open(path, encoding="utf-8").read()
    # ${U+XXXX} is NSIS's way of writing a character in an ASCII script.
    script = re.sub(r"\$\{U\+([0-9A-Fa-f]+)\}", lambda m: chr(int(m.group(1), 16)), script)
    defines = {name: value.strip('"') for name, value in
               re.findall(r'^[ \t]*!define[ \t]+(\w+)(?:[ \t]+("[^"]*"|\S+))?', script, re.M)}

    def expand(text):
        for _ in range(5):
            text = re.sub(r"\$\{(\w+)\}", lambda m: defines.get(m.group(1), m.group(0)), text)
        return text

    languages = re.findall(r'^\s*!insertmacro\s+MUI_LANGUAGE\s+"?(\w+)"?', script, re.M)
    if languages != ["SimpChinese"]:
        fail(f"the languages are {languages}, not SimpChinese alone")
    if not re.search(r"^\s*!include\s+\"MUI2\.nsh\"", script, re.M):
        fail("not a Modern UI installer")
    pages = re.findall(r"^\s*!insertmacro\s+(MUI_(?:UN)?PAGE_\w+)", script, re.M)
    if not pages or pages[-1] != "MUI_UNPAGE_INSTFILES" or "MUI_PAGE_FINISH" not in pages:
        fail(f"pages {pages}")
    if pages.index("MUI_PAGE_FINISH") != max(i for i, p in enumerate(pages)
                                             if p.startswith("MUI_PAGE_")):
        fail(f"the finish page is not the last: {pages}")
    if "MUI_FINISHPAGE_RUN" not in defines:
        fail("the finish page offers no start of the program")
    function = defines.get("MUI_FINISHPAGE_RUN_FUNCTION")
    if not function:
        fail("the finish page starts the program in the install folder")
    body = re.search(r"^Function\s+%s\s*$(.*?)^FunctionEnd" % re.escape(function), script,
                     re.M | re.S)
    if not body:
        fail(f"no function {function}")
    steps = [expand(line.strip()) for line in body.group(1).splitlines()
             if line.strip() and not line.strip().startswith(";")]
    folder = next((s for s in steps if s.startswith("SetOutPath")), None)
    run = next((i for i, s in enumerate(steps) if re.match(r"Exec\b", s)), None)
    if folder is None or run is None or steps.index(folder) > run:
        fail(f"{function} does not set the working folder before it starts the program: {steps}")
    if folder != 'SetOutPath "$DOCUMENTS\\成绩册"':
        fail(f"the program starts in {folder}, not in Documents\\成绩册")
    if "gradebook.exe" not in steps[run]:
        fail(f"the finish page starts {steps[run]}")
    print(f"SimpChinese, pages {', '.join(pages)}; the finish page: {folder}; {steps[run]}")


if __name__ == "__main__":
    main(sys.argv[1])
