#!/usr/bin/env python3
"""Writes the six constant colour tables of pkg_colors as C++ sources.

Run it by hand from the repository root (python3 only, nothing to install besides the
X11 colour list of Debian's x11-common package):

    python3 tools/color_tables/gen_color_tables.py [--rgb /usr/share/X11/rgb.txt]

It rewrites packages/pkg_colors/src/color/p_*.cpp. The output depends only on this file and
on the X11 list, so running it again on a clean tree must leave `git diff` empty; the
pkg_colors tests compare a fresh run against the committed sources when the list is present.

Where the values come from:
- named table: the X11 list, except the few rows pinned below;
- RAL table: the public sRGB approximations of RAL_SRGB below, except the pinned rows;
- every other table: the pinned rows below plus values this script derives from simple
  hue/saturation/lightness rules of our own (no outside swatch data).
Rules that every value obeys (checked before anything is written):
- six upper-case hex digits, no value twice across all six tables;
- process tables: in every group, tails 1-8 and tails 9-16 each fall strictly in WCAG
  relative luminance, except the one pinned rise in coated group 1 (tail 10 -> 11).
A value that collides with an earlier one is nudged one step in one channel at a time
(blue first), in a fixed order, so the result stays deterministic.
"""

import argparse
import colorsys
import os
import sys


# ---------------------------------------------------------------------------------------------
# Names and codes of the tables.

NAMED = [
    "AliceBlue", "AntiqueWhite", "AntiqueWhite1", "AntiqueWhite2", "AntiqueWhite3",
    "AntiqueWhite4", "aquamarine1", "aquamarine2", "aquamarine4", "azure1", "azure2", "azure3",
    "azure4", "beige", "bisque1", "bisque2", "bisque3", "bisque4", "black", "BlanchedAlmond",
    "blue1", "blue2", "blue4", "BlueViolet", "brown", "brown1", "brown2", "brown3", "brown4",
    "burlywood", "burlywood1", "burlywood2", "burlywood3", "burlywood4", "CadetBlue",
    "CadetBlue1", "CadetBlue2", "CadetBlue3", "CadetBlue4", "chartreuse1", "chartreuse2",
    "chartreuse3", "chartreuse4", "chocolate", "chocolate1", "chocolate2", "chocolate3",
    "coral", "coral1", "coral2", "coral3", "coral4", "CornflowerBlue", "cornsilk1", "cornsilk2",
    "cornsilk3", "cornsilk4", "cyan1", "cyan2", "cyan3", "cyan4", "DarkGoldenrod",
    "DarkGoldenrod1", "DarkGoldenrod2", "DarkGoldenrod3", "DarkGoldenrod4", "DarkGreen",
    "DarkKhaki", "DarkOliveGreen", "DarkOliveGreen1", "DarkOliveGreen2", "DarkOliveGreen3",
    "DarkOliveGreen4", "DarkOrange", "DarkOrange1", "DarkOrange2", "DarkOrange3", "DarkOrange4",
    "DarkOrchid", "DarkOrchid1", "DarkOrchid2", "DarkOrchid3", "DarkOrchid4", "DarkSalmon",
    "DarkSeaGreen", "DarkSeaGreen1", "DarkSeaGreen2", "DarkSeaGreen3", "DarkSeaGreen4",
    "DarkSlateBlue", "DarkSlateGray", "DarkSlateGray1", "DarkSlateGray2", "DarkSlateGray3",
    "DarkSlateGray4", "DarkTurquoise", "DarkViolet", "DeepPink1", "DeepPink2", "DeepPink3",
    "DeepPink4", "DeepSkyBlue1", "DeepSkyBlue2", "DeepSkyBlue3", "DeepSkyBlue4", "DimGray",
    "DodgerBlue1", "DodgerBlue2", "DodgerBlue3", "DodgerBlue4", "firebrick", "firebrick1",
    "firebrick2", "firebrick3", "firebrick4", "FloralWhite", "ForestGreen", "gainsboro",
    "GhostWhite", "gold1", "gold2", "gold3", "gold4", "goldenrod", "goldenrod1", "goldenrod2",
    "goldenrod3", "goldenrod4", "gray", "gray1", "gray10", "gray11", "gray12", "gray13",
    "gray14", "gray15", "gray16", "gray17", "gray18", "gray19", "gray2", "gray20", "gray21",
    "gray22", "gray23", "gray24", "gray25", "gray26", "gray27", "gray28", "gray29", "gray3",
    "gray30", "gray31", "gray32", "gray33", "gray34", "gray35", "gray36", "gray37", "gray38",
    "gray39", "gray4", "gray40", "gray42", "gray43", "gray44", "gray45", "gray46", "gray47",
    "gray48", "gray49", "gray5", "gray50", "gray51", "gray52", "gray53", "gray54", "gray55",
    "gray56", "gray57", "gray58", "gray59", "gray6", "gray60", "gray61", "gray62", "gray63",
    "gray64", "gray65", "gray66", "gray67", "gray68", "gray69", "gray7", "gray70", "gray71",
    "gray72", "gray73", "gray74", "gray75", "gray76", "gray77", "gray78", "gray79", "gray8",
    "gray80", "gray81", "gray82", "gray83", "gray84", "gray85", "gray86", "gray87", "gray88",
    "gray89", "gray9", "gray90", "gray91", "gray92", "gray93", "gray94", "gray95", "gray97",
    "gray98", "gray99", "green1", "green2", "green3", "green4", "GreenYellow", "honeydew1",
    "honeydew2", "honeydew3", "honeydew4", "HotPink", "HotPink1", "HotPink2", "HotPink3",
    "HotPink4", "IndianRed", "IndianRed1", "IndianRed2", "IndianRed3", "IndianRed4", "ivory1",
    "ivory2", "ivory3", "ivory4", "khaki", "khaki1", "khaki2", "khaki3", "khaki4", "lavender",
    "LavenderBlush1", "LavenderBlush2", "LavenderBlush3", "LavenderBlush4", "LawnGreen",
    "LemonChiffon1", "LemonChiffon2", "LemonChiffon3", "LemonChiffon4", "light", "LightBlue",
    "LightBlue1", "LightBlue2", "LightBlue3", "LightBlue4", "LightCoral", "LightCyan1",
    "LightCyan2", "LightCyan3", "LightCyan4", "LightGoldenrod1", "LightGoldenrod2",
    "LightGoldenrod3", "LightGoldenrod4", "LightGoldenrodYellow", "LightGray", "LightPink",
    "LightPink1", "LightPink2", "LightPink3", "LightPink4", "LightSalmon1", "LightSalmon2",
    "LightSalmon3", "LightSalmon4", "LightSeaGreen", "LightSkyBlue", "LightSkyBlue1",
    "LightSkyBlue2", "LightSkyBlue3", "LightSkyBlue4", "LightSlateBlue", "LightSlateGray",
    "LightSteelBlue", "LightSteelBlue1", "LightSteelBlue2", "LightSteelBlue3",
    "LightSteelBlue4", "LightYellow1", "LightYellow2", "LightYellow3", "LightYellow4",
    "LimeGreen", "linen", "magenta", "magenta2", "magenta3", "magenta4", "maroon", "maroon1",
    "maroon2", "maroon3", "maroon4", "MediumAquamarine", "MediumBlue", "MediumOrchid",
    "MediumOrchid1", "MediumOrchid2", "MediumOrchid3", "MediumOrchid4", "MediumPurple",
    "MediumPurple1", "MediumPurple2", "MediumPurple3", "MediumPurple4", "MediumSeaGreen",
    "MediumSlateBlue", "MediumSpringGreen", "MediumTurquoise", "MediumVioletRed",
    "MidnightBlue", "MintCream", "MistyRose1", "MistyRose2", "MistyRose3", "MistyRose4",
    "moccasin", "NavajoWhite1", "NavajoWhite2", "NavajoWhite3", "NavajoWhite4", "NavyBlue",
    "OldLace", "OliveDrab", "OliveDrab1", "OliveDrab2", "OliveDrab4", "orange1", "orange2",
    "orange3", "orange4", "OrangeRed1", "OrangeRed2", "OrangeRed3", "OrangeRed4", "orchid",
    "orchid1", "orchid2", "orchid3", "orchid4", "PaleGoldenrod", "PaleGreen", "PaleGreen1",
    "PaleGreen2", "PaleGreen3", "PaleGreen4", "PaleTurquoise", "PaleTurquoise1",
    "PaleTurquoise2", "PaleTurquoise3", "PaleTurquoise4", "PaleVioletRed", "PaleVioletRed1",
    "PaleVioletRed2", "PaleVioletRed3", "PaleVioletRed4", "PapayaWhip", "PeachPuff1",
    "PeachPuff2", "PeachPuff3", "PeachPuff4", "pink", "pink1", "pink2", "pink3", "pink4",
    "plum", "plum1", "plum2", "plum3", "plum4", "PowderBlue", "purple", "purple1", "purple2",
    "purple3", "purple4", "red1", "red2", "red3", "red4", "RosyBrown", "RosyBrown1",
    "RosyBrown2", "RosyBrown3", "RosyBrown4", "RoyalBlue", "RoyalBlue1", "RoyalBlue2",
    "RoyalBlue3", "RoyalBlue4", "SaddleBrown", "salmon", "salmon1", "salmon2", "salmon3",
    "salmon4", "SandyBrown", "SeaGreen1", "SeaGreen2", "SeaGreen3", "SeaGreen4", "seashell1",
    "seashell2", "seashell3", "seashell4", "sienna", "sienna1", "sienna2", "sienna3", "sienna4",
    "SkyBlue", "SkyBlue1", "SkyBlue2", "SkyBlue3", "SkyBlue4", "SlateBlue", "SlateBlue1",
    "SlateBlue2", "SlateBlue3", "SlateBlue4", "SlateGray", "SlateGray1", "SlateGray2",
    "SlateGray3", "SlateGray4", "snow1", "snow2", "snow3", "snow4", "SpringGreen1",
    "SpringGreen2", "SpringGreen3", "SpringGreen4", "SteelBlue", "SteelBlue1", "SteelBlue2",
    "SteelBlue3", "SteelBlue4", "tan", "tan1", "tan2", "tan3", "tan4", "thistle", "thistle1",
    "thistle2", "thistle3", "thistle4", "tomato1", "tomato2", "tomato3", "tomato4", "turquoise",
    "turquoise1", "turquoise2", "turquoise3", "turquoise4", "violet", "VioletRed", "VioletRed1",
    "VioletRed2", "VioletRed3", "VioletRed4", "wheat", "wheat1", "wheat2", "wheat3", "wheat4",
    "white", "WhiteSmoke", "yellow1", "yellow2", "yellow3", "yellow4", "YellowGreen",
]

RAL_CODES = [
    1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1011, 1012, 1013, 1014, 1015, 1016, 1017,
    1018, 1019, 1020, 1021, 1023, 1024, 1026, 1027, 1028, 1032, 1033, 1034, 1035, 1036, 1037,
    2000, 2001, 2002, 2003, 2004, 2005, 2007, 2008, 2009, 2010, 2011, 2012, 2013, 3000, 3001,
    3002, 3003, 3004, 3005, 3007, 3009, 3011, 3012, 3013, 3014, 3015, 3016, 3017, 3018, 3020,
    3022, 3024, 3026, 3027, 3028, 3031, 3032, 3033, 4001, 4002, 4003, 4004, 4005, 4006, 4007,
    4008, 4009, 4010, 4011, 4012, 5000, 5001, 5002, 5003, 5004, 5005, 5007, 5008, 5009, 5010,
    5011, 5012, 5013, 5014, 5015, 5017, 5018, 5019, 5020, 5021, 5022, 5023, 5024, 5025, 5026,
    6000, 6001, 6002, 6003, 6004, 6005, 6006, 6007, 6008, 6009, 6010, 6011, 6012, 6013, 6014,
    6015, 6016, 6017, 6018, 6019, 6020, 6021, 6022, 6024, 6025, 6026, 6027, 6028, 6029, 6032,
    6033, 6034, 6035, 6036, 6037, 6038, 7000, 7001, 7002, 7003, 7004, 7005, 7006, 7008, 7009,
    7010, 7011, 7012, 7013, 7015, 7016, 7021, 7022, 7023, 7024, 7026, 7030, 7031, 7032, 7033,
    7034, 7035, 7036, 7037, 7038, 7039, 7040, 7042, 7043, 7044, 7045, 7046, 7047, 7048, 8000,
    8001, 8002, 8003, 8004, 8007, 8008, 8011, 8012, 8014, 8015, 8016, 8017, 8019, 8022, 8023,
    8024, 8025, 8028, 8029, 9001, 9002, 9003, 9004, 9005, 9006, 9007, 9010, 9011, 9016, 9017,
    9018, 9022, 9023,
]

GUIDE_RANGES = """
100-587, 600-732, 1205, 1215, 1225, 1235, 1245, 1255, 1265, 1345, 1355, 1365, 1375, 1385, 1395,
1405, 1485, 1495, 1505, 1525, 1535, 1545, 1555, 1565, 1575, 1585, 1595, 1605, 1615, 1625, 1635,
1645, 1655, 1665, 1675, 1685, 1765, 1767, 1775, 1777, 1785, 1787-1788, 1795, 1797, 1805, 1807,
1815, 1817, 1895, 1905, 1915, 1925, 1935, 1945, 1955, 2001-2479, 2562-2563, 2567, 2572-2573,
2577, 2582-2583, 2587, 2592-2593, 2597, 2602-2603, 2607, 2612-2613, 2617, 2622-2623, 2627, 2635,
2645, 2655, 2665, 2685, 2695, 2705-2708, 2715-2718, 2725-2728, 2735-2736, 2738, 2745-2748,
2755-2758, 2765-2768, 2905, 2915, 2925, 2935, 2945, 2955, 2965, 2975, 2985, 2995, 3005, 3015,
3025, 3035, 3105, 3115, 3125, 3135, 3145, 3155, 3165, 3242, 3245, 3248, 3252, 3255, 3258, 3262,
3265, 3268, 3272, 3275, 3278, 3282, 3285, 3288, 3292, 3295, 3298, 3302, 3305, 3308, 3375, 3385,
3395, 3405, 3415, 3425, 3435, 3500-3501, 3506-3508, 3514-3517, 3519-3520, 3522-3524, 3526-3527,
3529, 3533-3539, 3541-3547, 3551, 3553, 3555-3561, 3564, 3566, 3568, 3570, 3572, 3574-3575,
3577, 3581-3584, 3588, 3590-3591, 3593, 3595-3597, 3599, 3935, 3945, 3955, 3965, 3975, 3985,
3995, 4001-4294, 4485, 4495, 4505, 4515, 4525, 4535, 4545, 4625, 4635, 4645, 4655, 4665, 4675,
4685, 4695, 4705, 4715, 4725, 4735, 4745, 4755, 4975, 4985, 4995, 5005, 5015, 5025, 5035, 5115,
5125, 5135, 5145, 5155, 5165, 5175, 5185, 5195, 5205, 5215, 5225, 5235, 5245, 5255, 5265, 5275,
5285, 5295, 5305, 5315, 5395, 5405, 5415, 5425, 5435, 5445, 5455, 5463, 5467, 5473, 5477, 5483,
5487, 5493, 5497, 5503, 5507, 5513, 5517, 5523, 5527, 5535, 5545, 5555, 5565, 5575, 5585, 5595,
5605, 5615, 5625, 5635, 5645, 5655, 5665, 5743, 5747, 5753, 5757, 5763, 5767, 5773, 5777, 5783,
5787, 5793, 5797, 5803, 5807, 5815, 5825, 5835, 5845, 5855, 5865, 5875, 7401-7771
"""

# ---------------------------------------------------------------------------------------------
# Pinned rows: these values are fixed and must come out unchanged.

NAMED_PINNED = {"gold1": "FFD702", "gray30": "4D4D4E", "light": "EEDD82"}

RAL_PINNED = {
    1000: "BEBD7F", 1026: "FFFF01", 3026: "FE0000", 9005: "0A0A0B",
    9010: "FFFFFE", 9016: "F6F6F6", 9023: "828283",
}

# (group, tail) -> hex
CMYK_PINNED = {
    "U": {
        (1, 1): "FCFAF1", (1, 2): "FDF8E1", (1, 3): "FFF7C7", (1, 4): "FFF4A9",
        (1, 5): "FFF18B", (1, 6): "FFEF6D", (1, 7): "FFEC4C", (1, 8): "FFEA2E",
        (1, 9): "F9F6E5", (1, 10): "F8F2CE", (1, 11): "F3EAB3", (1, 12): "F1E498",
        (1, 13): "EBDB79", (1, 14): "E3D05F", (1, 15): "DAC545", (1, 16): "D1BC36",
        (2, 1): "F1EABE", (99, 16): "524A6E",
        (100, 1): "DFDCE6", (100, 9): "D0CEDC", (100, 10): "B1ACC3", (100, 16): "4F465C",
        (179, 1): "F5F5F1", (179, 2): "E0DFDC", (179, 3): "CBCBC8", (179, 4): "BBBAB8",
        (179, 5): "B1B0AE", (179, 6): "A3A19F", (179, 7): "94928F", (179, 8): "888683",
        (179, 9): "817F7C", (179, 10): "7B7976", (179, 11): "6E6B68", (179, 12): "696663",
        (179, 13): "63605C", (179, 14): "5B5754", (179, 15): "56524E", (179, 16): "544F4B",
    },
    "C": {
        (1, 1): "F8F7F2", (1, 2): "F9F6E7", (1, 3): "FAF4D3", (1, 4): "FBF1B9",
        (1, 5): "FCEF9A", (1, 6): "FDEC7C", (1, 7): "FEE949", (1, 8): "FFE700",
        (1, 9): "F6F4EA", (1, 10): "F2EBC2", (1, 11): "F2ECC3", (1, 12): "F1E7AA",
        (1, 13): "EDE18D", (1, 14): "EADB75", (1, 15): "E4D245", (1, 16): "DFCB00",
        (2, 1): "F1EBC9", (99, 16): "382E73",
        (100, 1): "E1E0E9", (100, 9): "D4D4E2", (100, 10): "B7B7CF", (100, 16): "322A5F",
        (179, 1): "F2F1F0", (179, 2): "DFDEDE", (179, 3): "CDCDCD", (179, 4): "BFBFC0",
        (179, 5): "B4B4B4", (179, 6): "A5A5A6", (179, 7): "969797", (179, 8): "8B8C8C",
        (179, 9): "808182", (179, 10): "747576", (179, 11): "656667", (179, 12): "5E5E5F",
        (179, 13): "565657", (179, 14): "474647", (179, 15): "363434", (179, 16): "2D2A29",
    },
}

# The one place where a process run may rise: coated group 1, tail 10 -> 11.
CMYK_RISE = {("C", 1, 11)}

# short name -> hex
GUIDE_PINNED = {
    "U": {
        "100 U": "FEF380", "7771 U": "67655A", "Black U": "615D59", "Process Blue U": "0083C3",
        "Warm Gray 1 U": "DBD5CD", "Warm Gray 10 U": "827C78", "Yellow U": "FFE800",
    },
    "C": {
        "100 C": "F6EB61", "7771 C": "4E4934", "Black C": "2D2926",
        "Warm Gray 1 C": "D7D2CB", "Warm Gray 10 C": "796E65", "Yellow C": "FEDD00",
    },
}

# Named guide swatches other than the greys and blacks: our own hue (degrees), saturation
# and lightness for the coated stock; the uncoated stock is derived from it.
GUIDE_BASIC = {
    "Yellow": (54, 1.00, 0.50), "Yellow 012": (51, 1.00, 0.47), "Orange 021": (24, 1.00, 0.50),
    "Warm Red": (6, 0.95, 0.57), "Red 032": (354, 0.90, 0.60), "Bright Red": (8, 1.00, 0.54),
    "Rubine Red": (334, 0.95, 0.45), "Rhodamine Red": (318, 0.82, 0.55),
    "Pink": (312, 0.62, 0.63), "Purple": (294, 0.62, 0.50), "Medium Purple": (262, 0.55, 0.40),
    "Violet": (270, 0.72, 0.42), "Dark Blue": (229, 0.95, 0.31), "Blue 072": (236, 0.95, 0.38),
    "Reflex Blue": (232, 0.90, 0.29), "Process Blue": (201, 1.00, 0.42),
    "Green": (162, 1.00, 0.35), "Black": (20, 0.08, 0.16),
}

GUIDE_BLACKS = {
    2: (50, 0.15, 0.17), 3: (150, 0.12, 0.14), 4: (25, 0.20, 0.15),
    5: (330, 0.15, 0.17), 6: (215, 0.35, 0.10), 7: (30, 0.04, 0.22),
}

# RAL Classic colours as sRGB, from the public colour table of the English Wikipedia
# article "List of RAL colours" (hex column). RAL publishes no official sRGB values;
# these are the approximations that table gives. Pinned rows above take precedence.
RAL_SRGB = {
    1000: "BEBD7F", 1001: "C2B078", 1002: "C6A664", 1003: "E5BE01", 1004: "CDA434", 1005: "A98307", 1006: "E4A010",
    1007: "DC9D00", 1011: "8A6642", 1012: "C7B446", 1013: "EAE6CA", 1014: "E1CC4F", 1015: "E6D690", 1016: "EDFF21",
    1017: "F5D033", 1018: "F8F32B", 1019: "9E9764", 1020: "999950", 1021: "F3DA0B", 1023: "FAD201", 1024: "AEA04B",
    1026: "FFFF00", 1027: "9D9101", 1028: "F4A900", 1032: "D6AE01", 1033: "F3A505", 1034: "EFA94A", 1035: "6A5D4D",
    1036: "705335", 1037: "F39F18", 2000: "ED760E", 2001: "C93C20", 2002: "CB2821", 2003: "FF7514", 2004: "F44611",
    2005: "FF2301", 2007: "FFA420", 2008: "F75E25", 2009: "F54021", 2010: "D84B20", 2011: "EC7C26", 2012: "E55137",
    2013: "C35831", 3000: "AF2B1E", 3001: "A52019", 3002: "A2231D", 3003: "9B111E", 3004: "75151E", 3005: "5E2129",
    3007: "412227", 3009: "642424", 3011: "781F19", 3012: "C1876B", 3013: "A12312", 3014: "D36E70", 3015: "EA899A",
    3016: "B32821", 3017: "E63244", 3018: "D53032", 3020: "CC0605", 3022: "D95030", 3024: "F80000", 3026: "FF0000",
    3027: "C51D34", 3028: "CB3234", 3031: "B32428", 3032: "721422", 3033: "B44C43", 4001: "6D3F5B", 4002: "922B3E",
    4003: "DE4C8A", 4004: "641C34", 4005: "6C4675", 4006: "A03472", 4007: "4A192C", 4008: "924E7D", 4009: "A18594",
    4010: "CF3476", 4011: "8673A1", 4012: "6C6874", 5000: "354D73", 5001: "1F3438", 5002: "20214F", 5003: "1D1E33",
    5004: "18171C", 5005: "1E2460", 5007: "3E5F8A", 5008: "26252D", 5009: "025669", 5010: "0E294B", 5011: "231A24",
    5012: "3B83BD", 5013: "1E213D", 5014: "606E8C", 5015: "2271B3", 5017: "063971", 5018: "3F888F", 5019: "1B5583",
    5020: "1D334A", 5021: "256D7B", 5022: "252850", 5023: "49678D", 5024: "5D9B9B", 5025: "2A6478", 5026: "102C54",
    6000: "316650", 6001: "287233", 6002: "2D572C", 6003: "424632", 6004: "1F3A3D", 6005: "2F4538", 6006: "3E3B32",
    6007: "343B29", 6008: "39352A", 6009: "31372B", 6010: "35682D", 6011: "587246", 6012: "343E40", 6013: "6C7156",
    6014: "47402E", 6015: "3B3C36", 6016: "1E5945", 6017: "4C9141", 6018: "57A639", 6019: "BDECB6", 6020: "2E3A23",
    6021: "89AC76", 6022: "25221B", 6024: "308446", 6025: "3D642D", 6026: "015D52", 6027: "84C3BE", 6028: "2C5545",
    6029: "20603D", 6032: "317F43", 6033: "497E76", 6034: "7FB5B5", 6035: "1C542D", 6036: "193737", 6037: "008F39",
    6038: "00BB2D", 7000: "78858B", 7001: "8A9597", 7002: "7E7B52", 7003: "6C7059", 7004: "969992", 7005: "646B63",
    7006: "6D6552", 7008: "6A5F31", 7009: "4D5645", 7010: "4C514A", 7011: "434B4D", 7012: "4E5754", 7013: "464531",
    7015: "434750", 7016: "293133", 7021: "23282B", 7022: "332F2C", 7023: "686C5E", 7024: "474A51", 7026: "2F353B",
    7030: "8B8C7A", 7031: "474B4E", 7032: "B8B799", 7033: "7D8471", 7034: "8F8B66", 7035: "D7D7D7", 7036: "7F7679",
    7037: "7D7F7D", 7038: "B5B8B1", 7039: "6C6960", 7040: "9DA1AA", 7042: "8D948D", 7043: "4E5452", 7044: "CAC4B0",
    7045: "909090", 7046: "82898F", 7047: "D0D0D0", 7048: "898176", 8000: "826C34", 8001: "955F20", 8002: "6C3B2A",
    8003: "734222", 8004: "8E402A", 8007: "59351F", 8008: "6F4F28", 8011: "5B3A29", 8012: "592321", 8014: "382C1E",
    8015: "633A34", 8016: "4C2F27", 8017: "45322E", 8019: "403A3A", 8022: "212121", 8023: "A65E2E", 8024: "79553D",
    8025: "755C48", 8028: "4E3B31", 8029: "763C28", 9001: "FDF4E3", 9002: "E7EBDA", 9003: "F4F4F4", 9004: "282828",
    9005: "0A0A0A", 9006: "A5A5A5", 9007: "8F8F8F", 9010: "FFFFFF", 9011: "1C1C1C", 9016: "F6F6F6", 9017: "1E1E1E",
    9018: "D7D7D7", 9022: "9C9C9C", 9023: "828282",
}

# ---------------------------------------------------------------------------------------------
# Colour helpers


def to_hex(rgb):
    return "%02X%02X%02X" % tuple(rgb)


def from_hex(text):
    return [int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16)]


def clamp8(x):
    return max(0, min(255, int(x + 0.5)))


def hsl(h, s, l):
    s = max(0.0, min(1.0, s))
    l = max(0.0, min(1.0, l))
    r, g, b = colorsys.hls_to_rgb((h % 360) / 360.0, l, s)
    return [clamp8(r * 255), clamp8(g * 255), clamp8(b * 255)]


def mix(a, b, t):
    return [clamp8(a[i] + (b[i] - a[i]) * t) for i in range(3)]


def luminance(rgb):
    """Relative luminance as WCAG 2 defines it for sRGB."""
    def lin(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.03928 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def frac(x):
    return x - int(x)


class Palette:
    """Every hex value handed out so far, over all tables."""

    def __init__(self):
        self.used = set()

    def reserve(self, hexval, what):
        if hexval in self.used:
            sys.exit("pinned value %s of %s is taken twice" % (hexval, what))
        self.used.add(hexval)

    def claim(self, rgb, accept=lambda rgb: True):
        """The colour itself when free and accepted, else the nearest free nudge."""
        if to_hex(rgb) not in self.used and accept(rgb):
            self.used.add(to_hex(rgb))
            return to_hex(rgb)
        for step in range(1, 64):
            for channel in (2, 1, 0):
                for sign in (1, -1):
                    cand = list(rgb)
                    cand[channel] += sign * step
                    if not 0 <= cand[channel] <= 255:
                        continue
                    if to_hex(cand) in self.used or not accept(cand):
                        continue
                    self.used.add(to_hex(cand))
                    return to_hex(cand)
        sys.exit("no free value near %s" % to_hex(rgb))


# ---------------------------------------------------------------------------------------------
# Tables. Each builder returns rows (hex, paddedName, shortName) in table order.


def read_x11(path):
    values = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("!"):
                continue
            parts = line.split()
            if len(parts) < 4:
                continue
            name = " ".join(parts[3:])
            values.setdefault(name, [int(parts[0]), int(parts[1]), int(parts[2])])
    return values


def sort_key(row):
    return row[1].lower()


def named_rows(pal, x11):
    rows = []
    for name in NAMED:
        if name in NAMED_PINNED:
            hexval = NAMED_PINNED[name]
        else:
            if name not in x11:
                sys.exit("%s is missing from the X11 colour list" % name)
            hexval = pal.claim(x11[name])
        rows.append((hexval, name, name))
    return rows


def ral_rows(pal):
    rows = []
    for code in RAL_CODES:
        name = "RAL %d" % code
        if code in RAL_PINNED:
            rows.append((RAL_PINNED[code], name, name))
            continue
        rgb = from_hex(RAL_SRGB[code])
        rows.append((pal.claim(rgb), name, name))
    return rows


def cmyk_template(g, run, coated):
    """Eight colours from light to dark for one run of one group."""
    hue = (55 + 2 * (g - 1)) % 360 + (6 if run else 0)
    chroma = 1.0 if g <= 150 else max(0.06, 1.0 - (g - 150) / 29.0 * 0.94)
    if run == 0:
        sat, top, bottom = 0.85, 0.94, 0.36 + 0.08 * ((g * 7) % 5) / 4.0
    else:
        sat, top, bottom = 0.32, 0.90, 0.26 + 0.06 * ((g * 3) % 4) / 3.0
    if not coated:
        sat *= 0.8
        top, bottom = top + 0.02, bottom + 0.03
    return [hsl(hue, sat * chroma, top + (bottom - top) * (i / 7.0) ** 0.9) for i in range(8)]


def cmyk_run(g, run, coated, pinned):
    """The run's planned colours: pinned slots kept, the rest led from anchor to anchor."""
    template = cmyk_template(g, run, coated)
    anchors = {}
    for i in range(8):
        tail = run * 8 + i + 1
        if (g, tail) in pinned:
            anchors[i] = from_hex(pinned[(g, tail)])
    if not anchors:
        return template, set()
    fixed = set(anchors)
    first, last = min(anchors), max(anchors)
    if 0 not in anchors:
        start = template[0]
        if luminance(start) <= luminance(anchors[first]) + 0.02:
            start = mix(anchors[first], [255, 255, 255], 0.5)
        anchors[0] = start
    if 7 not in anchors:
        end = template[7]
        if luminance(end) >= luminance(anchors[last]) - 0.02:
            end = mix(anchors[last], [0, 0, 0], 0.5)
        anchors[7] = end
    keys = sorted(anchors)
    plan = [None] * 8
    for a, b in zip(keys, keys[1:]):
        for i in range(a, b + 1):
            plan[i] = mix(anchors[a], anchors[b], (i - a) / float(b - a))
    for i in keys:
        plan[i] = anchors[i]
    return plan, fixed


def cmyk_rows(pal, suffix):
    coated = suffix == "C"
    pinned = CMYK_PINNED[suffix]
    rows = []
    for g in range(1, 180):
        for run in (0, 1):
            plan, fixed = cmyk_run(g, run, coated, pinned)
            done = []
            for i in range(8):
                if i in fixed:
                    done.append(from_hex(pinned[(g, run * 8 + i + 1)]))
                    continue
                upper = luminance(done[-1]) if done else 2.0
                following = [j for j in range(i + 1, 8) if j in fixed]
                lower = luminance(plan[following[0]]) if following else -1.0
                margin = 1e-4

                def accept(rgb, upper=upper, lower=lower):
                    return lower + margin < luminance(rgb) < upper - margin
                done.append(from_hex(pal.claim(plan[i], accept)))
            for i, rgb in enumerate(done):
                tail = run * 8 + i + 1
                rows.append((to_hex(rgb), "P %03d-%02d %s" % (g, tail, suffix),
                             "P %d-%d %s" % (g, tail, suffix)))
    return rows


def guide_numbers():
    numbers = []
    for part in GUIDE_RANGES.replace("\n", " ").split(","):
        part = part.strip()
        if "-" in part:
            a, b = part.split("-")
            numbers.extend(range(int(a), int(b) + 1))
        else:
            numbers.append(int(part))
    return numbers


GREY_NAMES = ["Cool Gray", "Warm Gray"]


def guide_named(suffix):
    """(paddedName, shortName, planned rgb) of the 46 named swatches."""
    coated = suffix == "C"
    out = []

    def soften(h, s, l):
        return hsl(h, s, l) if coated else hsl(h, s * 0.8, min(0.95, l + 0.04))

    for name, (h, s, l) in GUIDE_BASIC.items():
        rgb = soften(h, s, l)
        if name == "Black" and not coated:
            rgb = hsl(h, s * 0.7, l + 0.18)
        out.append(("%s %s" % (name, suffix), "%s %s" % (name, suffix), rgb))
    for k, (h, s, l) in GUIDE_BLACKS.items():
        rgb = hsl(h, s, l) if coated else hsl(h, s * 0.7, l + 0.15)
        out.append(("Black %d %s" % (k, suffix), "Black %d %s" % (k, suffix), rgb))
    warm_1 = from_hex(GUIDE_PINNED[suffix]["Warm Gray 1 " + suffix])
    warm_10 = from_hex(GUIDE_PINNED[suffix]["Warm Gray 10 " + suffix])
    for k in range(1, 12):
        for grey in GREY_NAMES:
            if grey == "Warm Gray":
                rgb = mix(warm_1, warm_10, (k - 1) / 9.0)
            else:
                rgb = hsl(214, 0.06 if coated else 0.05, (0.84 if coated else 0.86) - (k - 1) * 0.05)
            short = "%s %d %s" % (grey, k, suffix)
            padded = "%s %02d %s" % (grey, k, suffix) if not coated else short
            out.append((padded, short, rgb))
    return out


def guide_rows(pal, suffix):
    coated = suffix == "C"
    pinned = GUIDE_PINNED[suffix]
    planned = []
    for i, n in enumerate(guide_numbers()):
        family, step = divmod(i, 7)
        hue = family * 137.50776 % 360
        sat = 0.45 + 0.5 * frac(family * 0.6180339887)
        light = 0.88 - step * 0.085
        rgb = hsl(hue, sat, light) if coated else hsl(hue, sat * 0.8, light + 0.03)
        planned.append(("%04d %s" % (n, suffix), "%d %s" % (n, suffix), rgb))
    planned.extend(guide_named(suffix))
    planned.sort(key=lambda p: p[0].lower())
    rows = []
    for padded, short, rgb in planned:
        hexval = pinned[short] if short in pinned else pal.claim(rgb)
        rows.append((hexval, padded, short))
    return rows


# ---------------------------------------------------------------------------------------------
# Output

TABLES = [
    # file, table accessor, comparator, rows key
    ("p_named", "namedTable", "lessIgnoringCase"),
    ("p_guide_coated", "guideCoatedTable", "lessIgnoringCase"),
    ("p_guide_uncoated", "guideUncoatedTable", "lessIgnoringCase"),
    ("p_cmyk_coated", "cmykCoatedTable", "lessByLowerPaddedName"),
    ("p_cmyk_uncoated", "cmykUncoatedTable", "lessByLowerPaddedName"),
    ("p_ral", "ralTable", "lessIgnoringCase"),
]


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def render(accessor, comparator, rows):
    lines = [
        "// Generated by tools/color_tables/gen_color_tables.py: change the generator and run it",
        "// again rather than editing this file.",
        "",
        '#include "color/color_rows.h"',
        "",
        "namespace colors_detail {",
        "namespace {",
        "",
        "// clang-format off",
        "constexpr ColorRow kRows[] = {",
    ]
    for hexval, padded, short in rows:
        lines.append("    {%s, %s, %s}," % (cpp_string(hexval), cpp_string(padded), cpp_string(short)))
    lines += [
        "};",
        "// clang-format on",
        "",
        "}  // namespace",
        "",
        "ColorTable& %s() {" % accessor,
        "    static ColorTable table(sortedEntries(kRows, %s));" % comparator,
        "    return table;",
        "}",
        "",
        "}  // namespace colors_detail",
        "",
    ]
    return "\n".join(lines)


def check(tables):
    seen_hex, seen_name = {}, {}
    for file, rows in tables.items():
        for hexval, padded, short in rows:
            if len(hexval) != 6 or any(c not in "0123456789ABCDEF" for c in hexval):
                sys.exit("%s: bad hex %s" % (file, hexval))
            if hexval in seen_hex:
                sys.exit("%s: hex %s also in %s" % (file, hexval, seen_hex[hexval]))
            seen_hex[hexval] = short
            if short.lower() in seen_name:
                sys.exit("%s: name %s twice" % (file, short))
            seen_name[short.lower()] = file
        keys = [r[1].lower() for r in rows]
        if keys != sorted(keys):
            sys.exit("%s: rows out of order" % file)
    for suffix in ("U", "C"):
        rows = tables["p_cmyk_%s" % ("coated" if suffix == "C" else "uncoated")]
        for g in range(1, 180):
            for run in (0, 1):
                for i in range(1, 8):
                    tail = run * 8 + i + 1
                    a = rows[16 * (g - 1) + tail - 2][0]
                    b = rows[16 * (g - 1) + tail - 1][0]
                    falls = luminance(from_hex(b)) < luminance(from_hex(a))
                    if falls == ((suffix, g, tail) in CMYK_RISE):
                        sys.exit("P %d-%d %s breaks its luminance run" % (g, tail, suffix))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.normpath(os.path.join(here, "..", ".."))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--rgb", default="/usr/share/X11/rgb.txt", help="X11 colour list")
    parser.add_argument("--out", default=os.path.join(repo, "packages/pkg_colors/src/color"),
                        help="folder for the generated sources")
    args = parser.parse_args()

    pal = Palette()
    for name, hexval in NAMED_PINNED.items():
        pal.reserve(hexval, name)
    for code, hexval in RAL_PINNED.items():
        pal.reserve(hexval, "RAL %d" % code)
    for suffix, rows in CMYK_PINNED.items():
        for (g, t), hexval in rows.items():
            pal.reserve(hexval, "P %d-%d %s" % (g, t, suffix))
    for rows in GUIDE_PINNED.values():
        for name, hexval in rows.items():
            pal.reserve(hexval, name)

    # Order of claiming decides who gets nudged; keep it fixed.
    tables = {}
    tables["p_named"] = named_rows(pal, read_x11(args.rgb))
    tables["p_cmyk_coated"] = cmyk_rows(pal, "C")
    tables["p_cmyk_uncoated"] = cmyk_rows(pal, "U")
    tables["p_guide_coated"] = guide_rows(pal, "C")
    tables["p_guide_uncoated"] = guide_rows(pal, "U")
    tables["p_ral"] = ral_rows(pal)
    check(tables)

    os.makedirs(args.out, exist_ok=True)
    for file, accessor, comparator in TABLES:
        path = os.path.join(args.out, file + ".cpp")
        with open(path, "w", encoding="ascii", newline="\n") as f:
            f.write(render(accessor, comparator, tables[file]))
        print("wrote %s (%d rows)" % (path, len(tables[file])))


if __name__ == "__main__":
    main()
