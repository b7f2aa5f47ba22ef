/* The floor for reading a workbook: inflate the shared strings and the first
 * sheet with libdeflate (raw data located by libzip) and scan each for its
 * elements with memchr, counting strings, rows and cells. No values are kept.
 *
 *   xlsx_floor <workbook.xlsx>
 *   cc -O2 xlsx_floor.c -lzip -ldeflate -o xlsx_floor
 */
#include <libdeflate.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zip.h>

/* The inflated entry, or NULL when the workbook has no such entry. */
static char* inflate(zip_t* zip, const char* name, size_t* size) {
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) != 0) return NULL;
    char* packed = malloc(st.comp_size);
    zip_file_t* file = zip_fopen(zip, name, ZIP_FL_COMPRESSED);
    if (!file || zip_fread(file, packed, st.comp_size) != (zip_int64_t)st.comp_size) {
        fprintf(stderr, "cannot read %s\n", name);
        exit(1);
    }
    zip_fclose(file);
    char* data = malloc(st.size + 1);
    if (st.comp_method == ZIP_CM_STORE) {
        memcpy(data, packed, st.size);
    } else {
        struct libdeflate_decompressor* d = libdeflate_alloc_decompressor();
        if (libdeflate_deflate_decompress(d, packed, st.comp_size, data, st.size, NULL) != LIBDEFLATE_SUCCESS) {
            fprintf(stderr, "cannot inflate %s\n", name);
            exit(1);
        }
        libdeflate_free_decompressor(d);
    }
    free(packed);
    data[st.size] = 0;
    *size = st.size;
    return data;
}

/* Elements whose name starts with the tag's text followed by ' ' or '>'. */
static size_t count(const char* data, size_t size, const char* tag) {
    const size_t n = strlen(tag);
    size_t found = 0;
    for (const char *p = data, *end = data + size; (p = memchr(p, '<', (size_t)(end - p))); ++p) {
        if ((size_t)(end - p) > n + 1 && memcmp(p + 1, tag, n) == 0 && (p[n + 1] == ' ' || p[n + 1] == '>')) ++found;
    }
    return found;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s workbook.xlsx\n", argv[0]);
        return 2;
    }
    int error = 0;
    zip_t* zip = zip_open(argv[1], ZIP_RDONLY, &error);
    if (!zip) {
        fprintf(stderr, "cannot open %s\n", argv[1]);
        return 1;
    }
    size_t ssize = 0, size = 0;
    char* strings = inflate(zip, "xl/sharedStrings.xml", &ssize);
    char* sheet = inflate(zip, "xl/worksheets/sheet1.xml", &size);
    if (!sheet) {
        fprintf(stderr, "no first sheet in %s\n", argv[1]);
        return 1;
    }
    const size_t si = strings ? count(strings, ssize, "si") : 0;
    const size_t rows = count(sheet, size, "row");
    const size_t cells = count(sheet, size, "c");
    printf("%zu rows, %zu cells, %zu shared strings, %zu bytes of sheet XML\n", rows, cells, si, size);
    free(strings);
    free(sheet);
    zip_close(zip);
    return 0;
}
