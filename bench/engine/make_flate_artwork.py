#!/usr/bin/python3
"""Artwork files whose photograph is stored as a PDF library writes it by default.

    make_flate_artwork.py <photo.jpg> <folder> <count> <pixel-width>

python3-reportlab draws the photograph, scaled to <pixel-width> and given the grain
of a real photograph (a rendered drawing alone packs far tighter), on a one-page
artwork file: its pixels go into an image stream filtered
/ASCII85Decode /FlateDecode. The file is written once and copied <count> times as
flate_<n>.pdf.
"""
import shutil
import sys

from PIL import Image
from reportlab.lib.utils import ImageReader
from reportlab.pdfgen import canvas


def main():
    photo, folder, count, width = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    image = Image.open(photo).convert("RGB")
    image = image.resize((width, round(image.height * width / image.width)), Image.BILINEAR)
    grain = Image.effect_noise(image.size, 64).convert("RGB")
    image = Image.blend(image, grain, 0.3)
    first = f"{folder}/flate_0.pdf"
    c = canvas.Canvas(first, pagesize=(470, 196))
    c.setTrimBox((8.5, 8.5, 461.5, 187.5))
    c.setBleedBox((0, 0, 470, 196))
    c.drawImage(ImageReader(image), 0, 0, 470, 196)
    c.showPage()
    c.save()
    for n in range(1, count):
        shutil.copyfile(first, f"{folder}/flate_{n}.pdf")


if __name__ == "__main__":
    main()
