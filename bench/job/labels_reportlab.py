#!/usr/bin/python3
"""The store labels drawn by python3-reportlab: the peer of the program's label step.

    labels_reportlab.py <rows.json> <output.pdf> <week-number>

rows.json holds the workbook's rows after the header (cells A to J as texts),
written beforehand so the workbook reading is not part of the timed run. Each
page has the label's two day bands, six rules, the same texts in Liberation
Sans, an EAN-13 and two Code 128 barcodes, at the label's positions.
"""
import json
import sys

from reportlab import rl_config

rl_config.shapeChecking = 0  # the drawing classes' attribute checks cost more than the drawing

from reportlab.graphics import renderPDF
from reportlab.graphics.barcode import createBarcodeDrawing
from reportlab.graphics.barcode.code128 import Code128
from reportlab.lib.colors import CMYKColor
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfgen import canvas

MM = 72 / 25.4
DAYS = ["MON", "TUE", "WED", "THU", "FRI", "nvt"]
COLORS = {
    "MON": (1, 0, 1, 0), "TUE": (0, 0.55, 1, 0), "WED": (0, 1, 0, 0),
    "THU": (1, 1, 0, 0), "FRI": (1, 0, 0, 0), "nvt": (0, 0.1, 0.3, 0),
}
FONTS = "/usr/share/fonts/truetype/liberation2/"


def main():
    rows_file, output, week = sys.argv[1:4]
    rows = json.load(open(rows_file, encoding="utf-8"))
    rows.sort(key=lambda r: (DAYS.index(r[1]) if r[1] in DAYS else -1, r[0]))
    pdfmetrics.registerFont(TTFont("Arial", FONTS + "LiberationSans-Regular.ttf"))
    pdfmetrics.registerFont(TTFont("ArialBold", FONTS + "LiberationSans-Bold.ttf"))

    width, height = 82 * MM, 179 * MM
    c = canvas.Canvas(output, pagesize=(width, height), pageCompression=1)
    centre = (8.2 + 65 / 2) * MM
    for store, day, _, ean, _, pick, adr1, adr2, adr3, wms in (r[:10] for r in rows):
        color = CMYKColor(*COLORS.get(day, COLORS["nvt"]))
        c.setFillColor(color)
        c.rect(5.5 * MM, 165.5 * MM, 70.5 * MM, 8.2 * MM, stroke=0, fill=1)
        c.rect(5.5 * MM, 5.0 * MM, 70.5 * MM, 8.5 * MM, stroke=0, fill=1)
        c.setStrokeColor(CMYKColor(0, 0, 0, 1))
        c.setLineWidth(1)
        for y in (132.0, 118.5, 99.2, 75.6, 67.3, 39.8):
            c.line(5.5 * MM, y * MM, 76.2 * MM, y * MM)
        c.setFillColor(CMYKColor(0, 0, 0, 1))

        def text(font, size, y, value):
            c.setFont(font, size)
            c.drawCentredString(centre, y * MM, value)

        if pick:
            code128(pick, False, 13).drawOn(c, 19 * MM, 146 * MM)
            text("ArialBold", 30, 133.5, pick)
        text("ArialBold", 10, 126.5, "Actiepakket week")
        text("Arial", 10, 121.0, week)
        text("ArialBold", 10, 112.4, "Winkel nr.")
        text("Arial", 24, 100.5, store)
        text("ArialBold", 10, 93.0, "Winkel adres")
        text("Arial", 10, 88.8, adr1)
        text("Arial", 10, 84.6, adr2 + " " + adr3)
        c.setFont("ArialBold", 10)
        c.drawRightString(centre, 71.3 * MM, "Afleverdag: ")
        c.setFont("Arial", 10)
        c.drawString(centre, 71.3 * MM, day)
        text("ArialBold", 10, 61.8, "EAN")
        renderPDF.draw(createBarcodeDrawing("EAN13", value=ean[:12], humanReadable=True,
                                            width=44 * MM, height=17 * MM), c, 19 * MM, 41.5 * MM)
        text("ArialBold", 10, 34.8, "WMS")
        if wms:
            code128(wms, True, 9).drawOn(c, 19 * MM, 18 * MM)  # digits below the bars
        c.showPage()
    c.save()


def code128(value, readable, height_mm):
    """A Code 128 drawn straight onto the canvas, 44 mm wide."""
    bars = Code128(value, barHeight=height_mm * MM, humanReadable=readable, quiet=0)
    bars.barWidth *= 44 * MM / bars.width
    bars.validate()
    bars.computeSize()
    return bars


if __name__ == "__main__":
    main()
