// display.cpp: the console's ANSI highlighting.
#include "ui/ui.h"

// Returns the escape sequence for normal text, or "" when ANSI highlighting is off.
const char *normal() { return ansi ? "\033[0;44;37m" : ""; }

// Returns the escape sequence for highlighted text, or "" when ANSI highlighting is off.
const char *reverse() { return ansi ? "\033[7;41;37m" : ""; }

