// output.cpp: the message channel and its console default, and the score and time texts.
#include "io/output.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

int verbosity_level = 9;
FILE *log_file = nullptr;

namespace {

message_hook installed_hook = nullptr;

} // namespace

void set_message_hook(message_hook hook) {
  installed_hook = hook;
}

// Writes a formatted message to the installed hook, or to the console when level <=
// verbosity_level and always to the log.
void print(int level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (installed_hook) {
    va_list measure;
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    installed_hook(level, text.c_str());
    return;
  }
  if (verbosity_level >= level) {
    va_list console_args;
    va_copy(console_args, args);
    vfprintf(stdout, format, console_args);
    va_end(console_args);
  }
  if (log_file) vfprintf(log_file, format, args);
  va_end(args);
  fflush(stdout);
  if (log_file) fflush(log_file);
}

// Formats a score in pawns, or as a mate distance in moves, seven characters wide.
const char *display_evaluation(int v) {
  static char out[32];
  int magnitude = std::abs(v);
  if (magnitude <= 16283)
    snprintf(out, sizeof(out), "%7.2f", v / 100.0);
  else if (magnitude > 16384)
    snprintf(out, sizeof(out), "%s", v < 0 ? "-infnty" : "+infnty");
  else if (v == 16382)
    snprintf(out, sizeof(out), "   Mate");
  else if (v == -16383)
    snprintf(out, sizeof(out), "  -Mate");
  else if (v > 0)
    snprintf(out, sizeof(out), "  Mat%.2d", (16384 - v) / 2);
  else
    snprintf(out, sizeof(out), " -Mat%.2d", (16384 - magnitude) / 2);
  return out;
}

// Formats tenths of a second as seconds below a minute, else as minutes:seconds.
const char *display_time(unsigned int t) {
  static char out[32];
  if (t <= 599)
    snprintf(out, sizeof(out), "%5.1fs", t / 10.0);
  else
    snprintf(out, sizeof(out), "%3u:%02u", (t / 10) / 60, (t / 10) % 60);
  return out;
}
