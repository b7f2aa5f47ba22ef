#!/usr/bin/env python3
"""The peer reader: openpyxl in read-only mode, every value turned into text."""
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1], read_only=True, data_only=True)
cells = 0
text_bytes = 0
for ws in wb.worksheets:
    for row in ws.iter_rows(values_only=True):
        for value in row:
            cells += 1
            if value is not None:
                text_bytes += len(str(value))
wb.close()
print(f"{cells} cells, {text_bytes} text bytes")
