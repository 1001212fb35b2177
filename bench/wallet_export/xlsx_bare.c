/* The yardstick of the wallet's export: a bare libxlsxwriter program writing
 * the same cells (read beforehand from tab separated text, not timed) as
 * strings into one worksheet in constant-memory mode.
 *
 *   xlsx_bare cells.tsv out.xlsx   ->  "write_ms N" and "peak_rss_mb N" */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <xlsxwriter.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    FILE *in = fopen(argv[1], "rb");
    if (!in)
        return 1;
    fseek(in, 0, SEEK_END);
    long size = ftell(in);
    fseek(in, 0, SEEK_SET);
    char *text = malloc((size_t)size + 1);
    if (!text || fread(text, 1, (size_t)size, in) != (size_t)size)
        return 1;
    fclose(in);
    text[size] = '\0';

    double start = now_ms();
    lxw_workbook_options options = {.constant_memory = LXW_TRUE, .tmpdir = NULL, .use_zip64 = LXW_FALSE};
    lxw_workbook *book = workbook_new_opt(argv[2], &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, NULL);
    lxw_row_t row = 0;
    for (char *line = text; *line;) {
        char *end = strchr(line, '\n');
        if (end)
            *end = '\0';
        lxw_col_t col = 0;
        for (char *cell = line;; ++col) {
            char *tab = strchr(cell, '\t');
            if (tab)
                *tab = '\0';
            if (*cell)
                worksheet_write_string(sheet, row, col, cell, NULL);
            if (!tab)
                break;
            cell = tab + 1;
        }
        ++row;
        if (!end)
            break;
        line = end + 1;
    }
    lxw_error err = workbook_close(book);
    double ms = now_ms() - start;
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    printf("write_ms %.0f\npeak_rss_mb %.1f\nrows %u\n", ms, usage.ru_maxrss / 1024.0, (unsigned)row);
    free(text);
    return err == LXW_NO_ERROR ? 0 : 1;
}
