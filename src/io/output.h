// output.h: the one channel for the program's messages. print() formats a message and hands it
// to the message hook a front end installs; without one it goes to the console (up to the
// verbosity level) and to the log.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

extern int verbosity_level; // the console shows print levels up to this; default 9
extern FILE *log_file;      // log.N, or null

// Takes one formatted message of a level (0 always shown, higher levels are more detailed).
using message_hook = void (*)(int level, const char *text);

// Installs the hook that receives every message from now on; null returns to the console.
void set_message_hook(message_hook hook);

void print(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The text a printf format and its arguments make, of any length. args is used up; the caller
// still ends it.
std::string format_text(const char *format, va_list args) __attribute__((format(printf, 1, 0)));

