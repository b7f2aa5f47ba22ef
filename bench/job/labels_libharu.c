/* The store labels drawn with libharu: the anchor for the program's label step.
 *
 *   labels_libharu <rows.tsv> <output.pdf> <week-number>
 *
 * rows.tsv holds the workbook's rows after the header, cells A to J separated by
 * tabs, written beforehand so reading the workbook is not part of the timed run.
 * Each page has the label's two day bands, six rules, the same texts in
 * Liberation Sans, an EAN-13 with its digits in Liberation Mono and two Code 128
 * drawn as vector bars, in CMYK, with subset TrueType fonts, compressed.
 *
 *   cc -O2 labels_libharu.c -lhpdf -o labels_libharu
 */
#include <hpdf.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* PDF user space has 72 points to the inch and an inch is 25.4 mm, so a length in mm times MM
   gives points: 82 * MM, the page width, is about 232.4. */
#define MM (72.0 / 25.4)
#define FONTS "/usr/share/fonts/truetype/liberation2/"

/* Filled by the setjmp in main and used by onError, so the libharu calls there go without status
   checks. The jump is valid only while main is still running. */
static jmp_buf failed;

/* Prints both codes before jumping, because nothing carries them to the setjmp. It never returns
   into libharu: control resumes in main, which then ends with exit code 1. */
static void onError(HPDF_STATUS error, HPDF_STATUS detail, void* data) {
    (void)data;
    fprintf(stderr, "libharu error %04X, detail %u\n", (unsigned)error, (unsigned)detail);
    longjmp(failed, 1);
}

enum { COLS = 10 };
/* The cells point into the one text buffer that main reads, so that buffer must outlive the rows.
   The day is an index into kDays, or -1 for a text not listed there. */
typedef struct {
    char* cell[COLS];
    int day;
} Row;

/* The order here is the page order within the output and also the index into kColors, so the two
   tables must change together. */
static const char* const kDays[] = {"MON", "TUE", "WED", "THU", "FRI", "nvt"};
/* Cyan, magenta, yellow and black as fractions of 1, one entry per kDays entry. The last one also
   serves days that dayIndex does not know. */
static const float kColors[6][4] = {{1, 0, 1, 0}, {0, 0.55f, 1, 0}, {0, 1, 0, 0},
                                    {1, 1, 0, 0}, {1, 0, 0, 0},     {0, 0.1f, 0.3f, 0}};

/* The match is exact and case-sensitive. The -1 for an unknown day sorts before MON's 0, so such
   labels come first. */
static int dayIndex(const char* day) {
    for (int i = 0; i < 6; ++i)
        if (strcmp(day, kDays[i]) == 0) return i;
    return -1;
}

/* Days lie between -1 and 5, so the subtraction cannot overflow. Stores compare as text, which
   puts "10" before "9", and rows equal in both keep no particular order because qsort is not
   stable. */
static int byDayThenStore(const void* a, const void* b) {
    const Row* x = a;
    const Row* y = b;
    if (x->day != y->day) return x->day - y->day;
    return strcmp(x->cell[0], y->cell[0]);
}

/* Code 128 symbol widths, bar first; the last is the stop pattern without its final bar. */
static const char* const kCode128[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "233111"};

/* Modules of a Code 128 in code set B, as '1' (bar) and '0' (space). */
static int code128Modules(const char* text, char* out) {
    /* 104 is the start symbol of set B and opens the checksum with its own value. For "A" the
       value is 65 - 32 = 33, the sum 104 + 33 * 1 = 137 and the check symbol 137 % 103 = 34,
       giving symbols 104, 33, 34, 106 and 4 * 11 + 2 = 46 modules. */
    int n = 0, sum = 104, values[128], count = 0;
    values[count++] = 104;
    /* At most 119 characters are taken. With start, check and stop that makes 122 symbols or 1344
       modules and a terminator, which fits the 2048 bytes main passes; longer text is cut off. */
    for (const char* p = text; *p && count < 120; ++p) {
        /* Anything outside 32 to 127 is encoded as value 0, the space. */
        int v = (unsigned char)*p >= 32 && (unsigned char)*p < 128 ? *p - 32 : 0;
        /* The start symbol already fills slot 0, so count is the character's position from 1,
           which is its checksum weight. */
        sum += v * count;
        values[count++] = v;
    }
    values[count++] = sum % 103;
    values[count++] = 106;
    for (int i = 0; i < count; ++i) {
        /* Each symbol begins with a bar and its six widths alternate bar and space, so "212222"
           becomes 11001001100. */
        int bar = 1;
        for (const char* w = kCode128[values[i]]; *w; ++w, bar = !bar)
            for (int k = 0; k < *w - '0'; ++k) out[n++] = bar ? '1' : '0';
    }
    /* The final bar of the stop pattern, two modules wide, which the table leaves out. */
    out[n++] = '1';
    out[n++] = '1';
    out[n] = 0;
    return n;
}

/* Only the L patterns are stored. The right-hand pattern is the L pattern with bars and spaces
   swapped, and the G pattern is that one read backwards. */
static const char* const kEanL[10] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                      "0110001", "0101111", "0111011", "0110111", "0001011"};
/* Indexed by the first digit, which gets no bars of its own: it is carried by which of the next
   six digits use L and which use G. */
static const char* const kEanParity[10] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                           "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};

/* Modules of an EAN-13 (95) and the 13 digits with the check digit; guard modules as 'g'. */
static void ean13Modules(const char* value, char* out, char* digits) {
    /* Weights alternate 1 and 3 from the left. For 123456789012 the sum is 26 + 3 * 22 = 92, so
       the check digit is 8. A thirteenth input digit is not read; it is computed here. */
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        digits[i] = value[i] >= '0' && value[i] <= '9' ? value[i] : '0';
        sum += (digits[i] - '0') * (i % 2 ? 3 : 1);
    }
    /* The outer remainder turns 10 into 0 when the sum is already a multiple of ten. */
    digits[12] = (char)('0' + (10 - sum % 10) % 10);
    digits[13] = 0;
    int n = 0;
    n += sprintf(out + n, "g0g");
    const char* parity = kEanParity[digits[0] - '0'];
    for (int i = 1; i <= 6; ++i) {
        const char* l = kEanL[digits[i] - '0'];
        /* G is made by reading L backwards and inverting it: for digit 0, 0001101 becomes 0100111. */
        for (int k = 0; k < 7; ++k) out[n++] = parity[i - 1] == 'L' ? l[k] : (l[6 - k] == '1' ? '0' : '1');
    }
    n += sprintf(out + n, "0g0g0");
    for (int i = 7; i <= 12; ++i) {
        const char* l = kEanL[digits[i] - '0'];
        /* Right-hand digits are inverted L patterns, whatever the first digit is. With the guards
           the total is 3 + 42 + 5 + 42 + 3 = 95 modules. */
        for (int k = 0; k < 7; ++k) out[n++] = l[k] == '1' ? '0' : '1';
    }
    n += sprintf(out + n, "g0g");
    out[n] = 0;
}

/* Bars of a module string as filled rectangles, runs of bars joined. */
static void drawBars(HPDF_Page page, const char* modules, float x, float y, float width, float height,
                     float guardExtra) {
    /* The modules share the given width evenly, so longer text gives narrower bars. No quiet zone
       is added; the caller has to leave that space blank. */
    const float module = width / (float)strlen(modules);
    for (int i = 0; modules[i];) {
        if (modules[i] == '0') {
            ++i;
            continue;
        }
        /* A run holds one kind of character only, since 'g' and '1' bars differ in height. Joining
           a run into one rectangle avoids hairline gaps between neighbouring modules. */
        const char kind = modules[i];
        int j = i;
        while (modules[j] == kind) ++j;
        const float extra = kind == 'g' ? guardExtra : 0;
        /* Guard bars grow downwards: the bottom moves by the extra amount and the height grows by
           the same, so all tops stay level. */
        HPDF_Page_Rectangle(page, x + i * module, y - extra, (j - i) * module, height + extra);
        i = j;
    }
    /* The rectangles only build up a path; this single fill paints them in the page's current fill
       colour, which the caller sets beforehand. */
    HPDF_Page_Fill(page);
}

/* The font is set first because HPDF_Page_TextWidth measures with the page's current font. That
   font stays current afterwards. */
static void centred(HPDF_Page page, HPDF_Font font, float size, float cx, float y, const char* text) {
    HPDF_Page_SetFontAndSize(page, font, size);
    const float w = HPDF_Page_TextWidth(page, text);
    HPDF_Page_BeginText(page);
    HPDF_Page_TextOut(page, cx - w / 2, y, text);
    HPDF_Page_EndText(page);
}

/* UTF-8 to WinAnsi for the Latin-1 range, in place; other characters become '?'. */
static void toWinAnsi(char* s) {
    /* Reading and writing share one buffer. This works because each character yields one byte and
       uses at least one, so the output never overtakes the input. */
    unsigned char* out = (unsigned char*)s;
    for (const unsigned char* p = (const unsigned char*)s; *p;) {
        if (*p < 0x80) {
            *out++ = *p++;
        } else if ((*p & 0xE0) == 0xC0 && p[1]) {
            /* The two bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which is é in WinAnsi too. Code
               points from 0x100 up do not fit in a byte. */
            const unsigned c = ((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu);
            *out++ = c < 0x100 ? (unsigned char)c : '?';
            p += 2;
        } else {
            *out++ = '?';
            /* Skips the continuation bytes as well, so a three-byte character such as the euro
               sign gives one '?' and not three. */
            ++p;
            while ((*p & 0xC0) == 0x80) ++p;
        }
    }
    *out = 0;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: %s rows.tsv output.pdf week\n", argv[0]);
        return 2;
    }
    FILE* in = fopen(argv[1], "rb");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    fseek(in, 0, SEEK_END);
    const long size = ftell(in);
    rewind(in);
    char* text = malloc((size_t)size + 1);
    if (fread(text, 1, (size_t)size, in) != (size_t)size) return 1;
    /* strtok, strchr and strlen below all depend on this terminator. */
    text[size] = 0;
    fclose(in);

    int capacity = 1024, count = 0;
    Row* rows = malloc(sizeof(Row) * (size_t)capacity);
    /* strtok treats neighbouring newlines as one separator, so blank lines make no row. */
    for (char* line = strtok(text, "\n"); line; line = strtok(NULL, "\n")) {
        if (count == capacity) rows = realloc(rows, sizeof(Row) * (size_t)(capacity *= 2));
        /* Taken after the realloc, which may have moved the array. */
        Row* row = &rows[count++];
        char* p = line;
        for (int c = 0; c < COLS; ++c) {
            row->cell[c] = p;
            char* tab = p ? strchr(p, '\t') : NULL;
            if (tab) *tab = 0;
            /* Without a further tab p stays on the terminator, so a short line gets empty strings
               for its remaining cells and no cell is null. */
            p = tab ? tab + 1 : p + strlen(p);
            /* Must follow the step that turns the tab into a terminator; otherwise the conversion
               would run on into the next cells. */
            toWinAnsi(row->cell[c]);
        }
        row->day = dayIndex(row->cell[1]);
    }
    qsort(rows, (size_t)count, sizeof(Row), byDayThenStore);

    HPDF_Doc pdf = HPDF_New(onError, NULL);
    /* Set before the fonts are loaded and the pages drawn, so an error in any of those calls
       returns here with a nonzero value. */
    if (!pdf || setjmp(failed)) return 1;
    HPDF_SetCompressionMode(pdf, HPDF_COMP_ALL);
    /* HPDF_TRUE embeds the font in the PDF. The encoding has to match the bytes that toWinAnsi
       produces. */
    HPDF_Font regular = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, FONTS "LiberationSans-Regular.ttf", HPDF_TRUE),
                                     "WinAnsiEncoding");
    HPDF_Font bold = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, FONTS "LiberationSans-Bold.ttf", HPDF_TRUE),
                                  "WinAnsiEncoding");
    HPDF_Font mono = HPDF_GetFont(pdf, HPDF_LoadTTFontFromFile(pdf, FONTS "LiberationMono-Regular.ttf", HPDF_TRUE),
                                  "WinAnsiEncoding");

    /* The middle of a 65 mm wide area that starts 8.2 mm from the left: 40.7 mm, or about 115.4
       points. */
    const float centre = (8.2f + 65 / 2.0f) * MM;
    /* Heights in mm from the bottom of the page, as the PDF y axis points up. */
    const float rules[6] = {132.0f, 118.5f, 99.2f, 75.6f, 67.3f, 39.8f};
    char modules[2048], digits[16], line[512];
    for (int r = 0; r < count; ++r) {
        char** cell = rows[r].cell;
        const char *store = cell[0], *day = cell[1], *ean = cell[3], *pick = cell[5], *wms = cell[9];
        const float* color = kColors[rows[r].day < 0 ? 5 : rows[r].day];
        HPDF_Page page = HPDF_AddPage(pdf);
        HPDF_Page_SetWidth(page, 82 * MM);
        HPDF_Page_SetHeight(page, 179 * MM);

        /* The colour comes before the rectangles because libharu refuses colour changes while a
           path is being built. */
        HPDF_Page_SetCMYKFill(page, color[0], color[1], color[2], color[3]);
        HPDF_Page_Rectangle(page, 5.5f * MM, 165.5f * MM, 70.5f * MM, 8.2f * MM);
        HPDF_Page_Rectangle(page, 5.5f * MM, 5.0f * MM, 70.5f * MM, 8.5f * MM);
        HPDF_Page_Fill(page);
        HPDF_Page_SetCMYKStroke(page, 0, 0, 0, 1);
        HPDF_Page_SetLineWidth(page, 1);
        for (int i = 0; i < 6; ++i) {
            HPDF_Page_MoveTo(page, 5.5f * MM, rules[i] * MM);
            HPDF_Page_LineTo(page, 76.2f * MM, rules[i] * MM);
        }
        HPDF_Page_Stroke(page);
        /* Back to black, or the bars and texts below would take the day's colour. */
        HPDF_Page_SetCMYKFill(page, 0, 0, 0, 1);

        /* An empty cell leaves out both the bars and the text under them. */
        if (*pick) {
            code128Modules(pick, modules);
            drawBars(page, modules, 19 * MM, 146 * MM, 44 * MM, 13 * MM, 0);
            centred(page, bold, 30, centre, 133.5f * MM, pick);
        }
        centred(page, bold, 10, centre, 126.5f * MM, "Actiepakket week");
        centred(page, regular, 10, centre, 121.0f * MM, argv[3]);
        centred(page, bold, 10, centre, 112.4f * MM, "Winkel nr.");
        centred(page, regular, 24, centre, 100.5f * MM, store);
        centred(page, bold, 10, centre, 93.0f * MM, "Winkel adres");
        centred(page, regular, 10, centre, 88.8f * MM, cell[6]);
        /* snprintf cuts an overlong text to the buffer and still terminates it. */
        snprintf(line, sizeof line, "%s %s", cell[7], cell[8]);
        centred(page, regular, 10, centre, 84.6f * MM, line);
        HPDF_Page_SetFontAndSize(page, bold, 10);
        /* The width includes the trailing blank, which forms the gap: the bold label ends at the
           centre line and the day starts there in regular type. */
        const float label = HPDF_Page_TextWidth(page, "Afleverdag: ");
        HPDF_Page_BeginText(page);
        HPDF_Page_TextOut(page, centre - label, 71.3f * MM, "Afleverdag: ");
        HPDF_Page_SetFontAndSize(page, regular, 10);
        HPDF_Page_TextOut(page, centre, 71.3f * MM, day);
        HPDF_Page_EndText(page);
        centred(page, bold, 10, centre, 61.8f * MM, "EAN");

        /* EAN-13: 44 mm of bars over 17 mm with the digits below in the monospace font. */
        ean13Modules(ean, modules, digits);
        /* The guard bars reach 2 mm below the others, from 45.5 down to 43.5 mm, between the
           groups of digits. */
        drawBars(page, modules, 19 * MM, 45.5f * MM, 44 * MM, 13 * MM, 2 * MM);
        HPDF_Page_SetFontAndSize(page, mono, 10);
        HPDF_Page_BeginText(page);
        /* The first digit stands left of the bars, which start at 19 mm; the other twelve go below
           them in two groups of six. */
        HPDF_Page_TextOut(page, 16 * MM, 41.5f * MM, (char[]){digits[0], 0});
        char half[7];
        memcpy(half, digits + 1, 6);
        half[6] = 0;
        HPDF_Page_TextOut(page, 22 * MM, 41.5f * MM, half);
        memcpy(half, digits + 7, 6);
        HPDF_Page_TextOut(page, 42 * MM, 41.5f * MM, half);
        HPDF_Page_EndText(page);

        centred(page, bold, 10, centre, 34.8f * MM, "WMS");
        if (*wms) {
            code128Modules(wms, modules);
            drawBars(page, modules, 19 * MM, 22 * MM, 44 * MM, 5 * MM, 0);
            HPDF_Page_SetFontAndSize(page, mono, 10);
            /* 41 mm is the middle of the bars, 19 + 44 / 2, and not the centre line used by the
               other texts. */
            const float w = HPDF_Page_TextWidth(page, wms);
            HPDF_Page_BeginText(page);
            HPDF_Page_TextOut(page, 41 * MM - w / 2, 18 * MM, wms);
            HPDF_Page_EndText(page);
        }
    }
    /* A failed save also goes through onError, so exit code 0 is reached only when libharu
       reported no error. */
    HPDF_SaveToFile(pdf, argv[2]);
    HPDF_Free(pdf);
    free(rows);
    free(text);
    return 0;
}
