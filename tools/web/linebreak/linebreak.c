/* See linebreak.h. */
#include "linebreak.h"

/* Line-breaking classes. Their values start at 0, which leaves -1 to mean that no character has
   been seen. */
enum cls { AL, SP, BK, CR, LF, ID, OP, CL, HY, NU };

/* The switch runs before the ranges, so punctuation inside them keeps its own class: 0x30fb is CL
   although 0x3040..0x30ff gives ID. */
static int cls_of(unsigned c) {
  switch (c) {
    case 0x0a: return LF;
    case 0x0d: return CR;
    case 0x0b: case 0x0c: case 0x85: case 0x2028: case 0x2029: return BK;
    case 0x20: case 0x09: return SP;
    case 0x2d: case 0x2010: case 0x2013: return HY;
    case '(': case '[': case '{': case 0x3008: case 0x300a: case 0x300c: case 0x300e: case 0x3010:
    case 0x3014: case 0x3016: case 0x3018: case 0x301a: case 0xff08: case 0xff3b: case 0xff5b:
    case 0x201c: case 0x2018: case 0xab: case 0xbf: case 0xa1:
      return OP;
    case ')': case ']': case '}': case ',': case '.': case '!': case '?': case ':': case ';':
    case 0x3001: case 0x3002: case 0x3009: case 0x300b: case 0x300d: case 0x300f: case 0x3011:
    case 0x3015: case 0x3017: case 0x3019: case 0x301b: case 0xff09: case 0xff0c: case 0xff0e:
    case 0xff01: case 0xff1f: case 0xff1a: case 0xff1b: case 0xff3d: case 0xff5d: case 0x201d:
    case 0x2019: case 0xbb: case 0x2026: case 0x30fb: case 0xff65:
      return CL;
    default: break;
  }
  if (c >= '0' && c <= '9') return NU;
  if ((c >= 0x2e80 && c <= 0x2fff) || (c >= 0x3040 && c <= 0x30ff) || (c >= 0x3100 && c <= 0x31ef) ||
      (c >= 0x3200 && c <= 0x9fff) || (c >= 0xac00 && c <= 0xd7af) || (c >= 0xf900 && c <= 0xfaff) ||
      (c >= 0xff10 && c <= 0xff19) || (c >= 0xff21 && c <= 0xff5a) || (c >= 0x20000 && c <= 0x3fffd))
    return ID;
  return AL;
}

/* The next code point at s[*i], advancing *i; a malformed byte counts as one character. */
static unsigned next_cp(const utf8_t* s, size_t len, size_t* i) {
  /* The caller ensures *i < len. The lead byte gives the length and the mask strips its marker
     bits: E3 81 82 has n = 3, leaves 3, and builds up to 0x3042. */
  unsigned c = s[*i];
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  if (*i + n > len) n = 1;
  if (n > 1) {
    c &= 0x7f >> n;
    for (size_t k = 1; k < n; ++k) {
      if ((s[*i + k] & 0xc0) != 0x80) { n = 1; c = s[*i]; break; }
      c = (c << 6) | (s[*i + k] & 0x3f);
    }
  }
  *i += n;
  return c;
}

/* Classes are worked out in code, so there are no tables to prepare. */
void init_linebreak(void) {}

void set_linebreaks_utf8(const utf8_t* s, size_t len, const char* lang, char* brks) {
  (void)lang;
  /* before_spaces is the class of the last character that was not a space, so a run of spaces
     after an opening bracket still forbids a break. */
  size_t i = 0, last_end = 0;
  int prev = -1, before_spaces = -1;
  while (i < len) {
    size_t start = i;
    int c = cls_of(next_cp(s, len, &i));
    for (size_t k = start; k + 1 < i; ++k) brks[k] = LINEBREAK_INSIDEACHAR;
    /* Provisional: the next character decides what may follow this one and overwrites it through
       last_end - 1. */
    brks[i - 1] = LINEBREAK_NOBREAK;
    if (prev >= 0) {
      /* the rule between the previous character (ending at last_end - 1) and this one */
      char r = LINEBREAK_NOBREAK;
      /* The first match wins, so mandatory breaks come first. CR before LF falls to the next rule
         and stays joined, with the break after LF. In "a b" only the space allows a break; a
         hyphen before a digit, as in "-5", reaches no rule and keeps NOBREAK. */
      if (prev == BK || prev == LF || (prev == CR && c != LF)) r = LINEBREAK_MUSTBREAK;
      else if (c == SP || c == CL || c == BK || c == CR || c == LF) r = LINEBREAK_NOBREAK;
      else if (prev == SP) r = before_spaces == OP ? LINEBREAK_NOBREAK : LINEBREAK_ALLOWBREAK;
      else if (prev == OP) r = LINEBREAK_NOBREAK;
      else if (prev == ID || c == ID) r = LINEBREAK_ALLOWBREAK;
      else if (prev == HY && c == AL) r = LINEBREAK_ALLOWBREAK;
      brks[last_end - 1] = r;
    }
    if (c != SP) before_spaces = c;
    prev = c;
    last_end = i;
  }
  if (len > 0) brks[len - 1] = LINEBREAK_MUSTBREAK; /* the end of the text */
}
