#!/usr/bin/env python3
"""Writes the benchmark workbook: ROWS rows of 10 columns (text, whole and real numbers)."""
import sys

import openpyxl

path = sys.argv[1]
rows = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000

wb = openpyxl.Workbook(write_only=True)
ws = wb.create_sheet("Stores")
ws.append([f"Column {c}" for c in range(10)])
for r in range(rows - 1):
    ws.append([
        f"Store {r}", r, r * 1.5, f"City {r % 977}", f"Street {r} {r % 13}",
        r % 7, f"EAN{871000000000 + r}", (r % 1000) / 8, "Monday" if r % 2 else "Friday",
        -r,
    ])
wb.save(path)
