/* A stand-in for libunibreak's line-breaking call, for the browser build only, used when the
 * archive's libunibreak source cannot be fetched (tools/web/deps.sh says so when it is). Same
 * names and values as libunibreak 1.1; a smaller rule set: mandatory breaks, breaks after spaces,
 * between ideographs, kana and Hangul, after a hyphen inside a word; never before closing or
 * after opening punctuation. */
#ifndef UNVEIL_WEB_LINEBREAK_H
#define UNVEIL_WEB_LINEBREAK_H
#include <stddef.h>
#ifdef __cplusplus
extern "C" {
#endif
#define LINEBREAK_MUSTBREAK 0
#define LINEBREAK_ALLOWBREAK 1
#define LINEBREAK_NOBREAK 2
#define LINEBREAK_INSIDEACHAR 3
typedef unsigned char utf8_t;
void init_linebreak(void);
/* brks[i]: what may follow the character whose last byte is s[i]. */
void set_linebreaks_utf8(const utf8_t* s, size_t len, const char* lang, char* brks);
#ifdef __cplusplus
}
#endif
#endif
