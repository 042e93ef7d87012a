#!/usr/bin/env python3
"""Fails when a test that CTest knows has no TIMEOUT, naming each such test:
a test without one that loops would hold the whole run, where with one it
fails in minutes. Run in a build tree, as a test of its own:
    check_timeouts.py CTEST
The same check as check_timeouts.cmake, which CMake's JSON parser makes
slow on some thousand tests; this one is used where Python is found."""
import json
import subprocess
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_timeouts.py CTEST")
    listing = subprocess.run([sys.argv[1], "--show-only=json-v1"], capture_output=True, text=True)
    if listing.returncode != 0:
        sys.exit(f"ctest --show-only=json-v1 failed ({listing.returncode}): {listing.stderr}")
    tests = json.loads(listing.stdout).get("tests", [])
    untimed = []
    for test in tests:
        timeouts = [p.get("value") for p in test.get("properties", []) if p.get("name") == "TIMEOUT"]
        if not any(isinstance(t, (int, float)) and t > 0 for t in timeouts):
            untimed.append(test["name"])
    if untimed:
        sys.exit(f"{len(untimed)} of {len(tests)} tests have no TIMEOUT:\n  " + "\n  ".join(untimed))
    print(f"each of the {len(tests)} tests has a TIMEOUT")


if __name__ == "__main__":
    main()
