#!/usr/bin/env python3
"""Says whether every test that failed in a ctest run failed only because LeakSanitizer's
stop-the-world tracer crashed at the program's exit.

That tracer sometimes dies under heavy load after the test has passed ("Tracer caught signal
11"): a fault of the sanitizer's runtime, not a leak (a leak is reported as one) and not the
test's. test.sh runs such tests once more; any other failure fails at once.
Usage: sanitizer_tracer_crashes.py BUILD_DIR. Exit 0: only tracer crashes; 1: anything else.
"""
import pathlib
import re
import sys

temporary = pathlib.Path(sys.argv[1]) / "Testing" / "Temporary"
failed_list = temporary / "LastTestsFailed.log"
log_file = temporary / "LastTest.log"
if not failed_list.exists() or not log_file.exists():
    sys.exit(1)
failed = [line.split(":", 1)[1].strip() for line in failed_list.read_text().splitlines()
          if ":" in line]
log = log_file.read_text(errors="replace")
# Each test's part of the log runs from its "N/M Testing: NAME" line to "Test Failed."/"Test Passed.".
parts = {}
for m in re.finditer(r"^\d+/\d+ Testing: (.+?)\n(.*?)^Test (?:Failed|Passed)\.", log,
                     re.S | re.M):
    parts[m.group(1).strip()] = m.group(2)
if not failed:
    sys.exit(1)
for name in failed:
    text = parts.get(name)
    if text is None or "Tracer caught signal" not in text:
        sys.exit(1)
    # Its own checks must all have passed: no failure, no report of a sanitizer or of a leak.
    if re.search(r"\[  FAILED  \]|ERROR: (Address|Leak)Sanitizer|runtime error:", text):
        sys.exit(1)
    print(f"LeakSanitizer's tracer crashed at the exit of {name}; it runs again")
sys.exit(0)
