// output.cpp: the message channel and its console default.
#include "io/output.h"

#include <cstdarg>
#include <cstdio>
#include <string>

int verbosity_level = 9;
FILE *log_file = nullptr;

namespace {

message_hook installed_hook = nullptr;

} // namespace

std::string format_text(const char *format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  if (length > 0) vsnprintf(text.data(), text.size() + 1, format, args);
  return text;
}

void set_message_hook(message_hook hook) {
  installed_hook = hook;
}

// Writes a formatted message to the installed hook, or to the console when level <=
// verbosity_level and always to the log.
void print(int level, const char *format, ...) {
  va_list args;
  va_start(args, format);
  if (installed_hook) {
    std::string text = format_text(format, args);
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
