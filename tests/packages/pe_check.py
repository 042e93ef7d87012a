#!/usr/bin/python3
"""Checks of a Windows program as it is packed, run by CTest through check.sh:
  pe_check.py imports EXE LIST    every import is in LIST, none newer than 7
  pe_check.py hardening EXE ARCH  ARCH (x86 or x86_64) with ASLR, DEP and
                                  the stack protector
  pe_check.py icon EXE ICO        the program's icon is ICO's images
  pe_check.py manifest EXE        the program's manifest: it runs as its user
                                  (asInvoker), made for Windows 7 to 11
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

ALLOWED = ("2000", "XP", "Vista", "7")
AFTER_7 = ("8", "8.1", "10", "11")


def fail(message):
    sys.exit("FAILED: " + message)


def read_list(path):
    allowed, errors = set(), []
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if len(words) != 3:
            errors.append(f"{path}:{number}: not DLL FUNCTION WINDOWS: {line.strip()}")
            continue
        dll, function, windows = words
        if windows in AFTER_7:
            errors.append(f"{path}:{number}: {function} came with Windows {windows}, after 7")
        elif windows not in ALLOWED:
            errors.append(f"{path}:{number}: unknown Windows '{windows}'")
        allowed.add((dll.lower(), function))
    return allowed, errors


def check_imports(exe, list_path):
    allowed, errors = read_list(list_path)
    pe = pefile.PE(exe)
    count = 0
    for entry in pe.DIRECTORY_ENTRY_IMPORT:
        dll = entry.dll.decode()
        for imported in entry.imports:
            count += 1
            if imported.name is None:
                errors.append(f"{dll} #{imported.ordinal}: imported by ordinal")
            elif (dll.lower(), imported.name.decode()) not in allowed:
                errors.append(f"{dll} {imported.name.decode()}: not in {list_path}")
    if errors:
        fail("\n".join(errors))
    print(f"{count} imports, all in the list")


def check_hardening(exe, arch):
    pe = pefile.PE(exe)
    machine = {"x86": 0x14C, "x86_64": 0x8664}[arch]
    if pe.FILE_HEADER.Machine != machine:
        fail(f"machine {pe.FILE_HEADER.Machine:#x}, not {arch}")
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    wanted = {"DYNAMIC_BASE": 0x40, "NX_COMPAT": 0x100}
    if arch == "x86_64":
        wanted["HIGH_ENTROPY_VA"] = 0x20
    missing = [name for name, bit in wanted.items() if not flags & bit]
    if missing:
        fail(f"DllCharacteristics {flags:#x} lacks {', '.join(missing)}")
    # ASLR moves the image only when it keeps its relocations.
    if not any(s.Name.rstrip(b"\0") == b".reloc" for s in pe.sections):
        fail("no .reloc section")
    # libssp's own message: linked in only when the code is built with the
    # stack protector.
    if b"stack smashing detected" not in open(exe, "rb").read():
        fail("not built with the stack protector")
    print(f"{arch}, DllCharacteristics {flags:#x}")


def exe_icons(pe):
    """The images of the program's first icon group, by their sizes."""
    groups, icons = None, {}
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for lang in name.directory.entries:
                data = pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                if kind.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"] and groups is None:
                    groups = data
                elif kind.id == pefile.RESOURCE_TYPE["RT_ICON"]:
                    icons[name.id] = data
    if groups is None:
        fail("the program has no icon")
    count = struct.unpack_from("<H", groups, 4)[0]
    images = []
    for i in range(count):
        width, height, _, _, _, _, _, icon_id = struct.unpack_from("<BBBBHHIH", groups, 6 + 14 * i)
        images.append((width or 256, height or 256, icons[icon_id]))
    return sorted(images)


def ico_images(path):
    data = open(path, "rb").read()
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        images.append((width or 256, height or 256, data[offset:offset + size]))
    return sorted(images)


def check_icon(exe, ico):
    got, want = exe_icons(pefile.PE(exe)), ico_images(ico)
    if got != want:
        fail(f"the program's icon {[(w, h) for w, h, _ in got]} is not {ico}'s "
             f"{[(w, h) for w, h, _ in want]}")
    print("icon:", ", ".join(f"{w}x{h}" for w, h, _ in got))


# The supportedOS ids of the Windows versions the program is made for.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10 and 11",
}


def check_manifest(exe):
    pe = pefile.PE(exe)
    manifests = [(name.id, pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size))
                 for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries
                 if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]
                 for name in kind.directory.entries for lang in name.directory.entries]
    # Windows reads a program's manifest from resource 1, and only one.
    if [number for number, _ in manifests] != [1]:
        fail(f"manifest resources {[number for number, _ in manifests]}, not one numbered 1")
    root = ElementTree.fromstring(manifests[0][1])
    asm1, asm3 = "{urn:schemas-microsoft-com:asm.v1}", "{urn:schemas-microsoft-com:asm.v3}"
    compatibility = "{urn:schemas-microsoft-com:compatibility.v1}"
    if root.tag != asm1 + "assembly":
        fail(f"the manifest's root is {root.tag}")
    levels = [(e.get("level"), e.get("uiAccess")) for e in root.iter(asm3 + "requestedExecutionLevel")]
    if levels != [("asInvoker", "false")]:
        fail(f"requested execution levels {levels}, not asInvoker alone")
    found = [e.get("Id", "").lower() for e in root.iter(compatibility + "supportedOS")]
    if sorted(found) != sorted(SUPPORTED_OS):
        fail(f"supportedOS {found}, not Windows {', '.join(SUPPORTED_OS.values())}")
    print("manifest: asInvoker, Windows", ", ".join(SUPPORTED_OS[i] for i in found))


if __name__ == "__main__":
    check, args = sys.argv[1], sys.argv[2:]
    {"imports": check_imports, "hardening": check_hardening, "icon": check_icon,
     "manifest": check_manifest}[check](*args)
