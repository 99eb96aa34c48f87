// console_fuzz.cpp: any bytes as the program's standard input: commands with any arguments,
// moves, files written and read back, searches. The program runs as it does from a script, in
// a scratch folder, until the input ends; it must end with status 0 and change no file outside
// the folder (the harness checks every file it opens for writing, renames or removes).
//
// Before the text is typed, "/" becomes "_" (file names stay in the folder), digit runs are cut
// to four digits (no book of a million buckets), and the words that would lift the depth-1
// limit or resize the hash tables ("sd", "selective", "hash", "hashk", "hashp", by the same
// prefix rule as the interpreter) are blanked, and so are "uci" and "xboard": those front ends
// have drivers of their own, and read the standard input in their own ways.
#include <cstring>
#include <string>

#include "harness.h"

#include "ui/ui.h"

namespace {

// The command names in the interpreter's matching order, and whether the driver keeps them.
struct command_name {
  const char *name;
  bool kept;
};
const command_name commands[] = {
    {"alarm", true}, {"annotate", true}, {"ansi", true}, {"black", true}, {"book", true},
    {"clock", true}, {"display", true}, {"draw", true}, {"echo", true}, {"edit", true},
    {"end", true}, {"quit", true}, {"exit", true}, {"force", true}, {"fen", true},
    {"history", true}, {"hash", false}, {"hashk", false}, {"hashp", false}, {"help", true},
    {"hint", true}, {"ics", true}, {"input", true}, {"kibitz", true}, {"level", true},
    {"log", true}, {"new", true}, {"null", true}, {"noise", true}, {"otime", true},
    {"ponder", true}, {"savegame", true}, {"read", true}, {"reset", true}, {"resign", true},
    {"review", true}, {"remove", true}, {"setboard", true}, {"score", true}, {"sd", false},
    {"selective", false}, {"st", true}, {"test", true}, {"time", true}, {"trace", true},
    {"undo", true}, {"uci", false}, {"verbose", true}, {"whisper", true}, {"white", true},
    {"xboard", false}, {"search", true},
};

bool kept_word(const std::string &word) {
  std::string name = word.substr(0, word.find('='));
  if (name.empty() || name == "ed") return true;
  for (const command_name &c : commands)
    if (strncmp(c.name, name.c_str(), name.size()) == 0) return c.kept;
  return true;
}

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string typed_text(const uint8_t *data, size_t size) {
  std::string text;
  int digits = 0;
  for (size_t i = 0; i < size; i++) {
    char c = static_cast<char>(data[i]);
    if (c == '/') c = '_';
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits <= 4) text += c;
  }
  for (size_t i = 0; i < text.size();) {
    if (is_space(text[i])) {
      i++;
      continue;
    }
    size_t end = i;
    while (end < text.size() && !is_space(text[end])) end++;
    if (!kept_word(text.substr(i, end - i)))
      for (size_t j = i; j < end; j++) text[j] = ' ';
    i = end;
  }
  return text;
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  fuzz::clean_scratch();
  fuzz::reset_state();
  fuzz::run_program({}, typed_text(data, size));
  return 0;
}
