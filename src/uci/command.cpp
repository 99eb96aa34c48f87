// command.cpp: UCI command lines split into words, and the fields of "go" and "setoption".
#include "uci/uci.h"

#include <cctype>
#include <climits>

namespace {

// Tells whether c separates words: any run of blanks, and a carriage return left by a
// "\r\n" line end.
bool separates(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// Returns the word in lower case.
std::string lower(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The "go" fields that take a number, with the range each is kept to: a number outside it is
// taken as its nearer end, with a note, so that no field given becomes "no limit". A clock,
// an increment or a move time below 0 (a GUI's clock that has run over) is 0 without a note.
struct numeric_field {
  const char *name;
  long long low, high;
  bool quiet_below; // a number below low is taken as low without a note
};
constexpr long long week_ms = 7LL * 24 * 3600 * 1000; // the longest clock or move time taken
constexpr long long most_nodes = 10000000000000LL;    // 10^13, more than a week of search
constexpr int deepest_iteration = 64;                 // the last iteration of both searches
constexpr numeric_field numeric_fields[] = {
    {"wtime", 0, week_ms, true},
    {"btime", 0, week_ms, true},
    {"winc", 0, week_ms, true},
    {"binc", 0, week_ms, true},
    {"movestogo", 0, 100000, false},
    {"depth", 1, deepest_iteration, false},
    {"nodes", 1, most_nodes, false},
    {"movetime", 0, week_ms, true},
    {"mate", 1, (deepest_iteration + 1) / 2, false}, // a mate in n is 2n - 1 plies deep
};

// Reads a whole decimal integer (an optional sign, then digits) of any size; one beyond the
// range of long long is taken as its nearer end. Returns false for anything else.
bool read_any_number(const std::string &text, long long *value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long magnitude = 0;
  for (; i < text.size(); i++) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    if (magnitude > (LLONG_MAX - 9) / 10)
      magnitude = LLONG_MAX / 2; // far beyond every field's range; the digits are still checked
    else
      magnitude = magnitude * 10 + (text[i] - '0');
  }
  *value = negative ? -magnitude : magnitude;
  return true;
}

// Tells whether word starts another field of "go" (so that a list of moves ends before it).
bool is_go_keyword(const std::string &word) {
  if (word == "infinite" || word == "ponder" || word == "searchmoves") return true;
  for (const numeric_field &field : numeric_fields)
    if (word == field.name) return true;
  return false;
}

// Stores a number read for a "go" field, already inside the field's range.
void store_field(go_request &go, const std::string &name, long long value) {
  if (name == "wtime") go.wtime = value;
  if (name == "btime") go.btime = value;
  if (name == "winc") go.winc = value;
  if (name == "binc") go.binc = value;
  if (name == "movestogo") go.movestogo = static_cast<int>(value);
  if (name == "depth") go.depth = static_cast<int>(value);
  if (name == "nodes") go.nodes = value;
  if (name == "movetime") go.movetime = value;
  if (name == "mate") go.mate = static_cast<int>(value);
}

} // namespace

// Splits a line into its words: any run of blanks, tabs or line-end characters separates them.
std::vector<uci_word> split_words(const std::string &line) {
  std::vector<uci_word> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && separates(line[i])) i++;
    size_t start = i;
    while (i < line.size() && !separates(line[i])) i++;
    if (i > start) words.push_back({line.substr(start, i - start), start});
  }
  return words;
}

// Reads a whole decimal integer (an optional sign, then digits) inside [low, high]. Returns
// false for anything else, leaving *value alone.
bool read_number(const std::string &text, long long low, long long high, long long *value) {
  long long result;
  // A number too large for long long reads as far beyond every range, so it is refused too.
  if (!read_any_number(text, &result) || result < low || result > high) return false;
  *value = result;
  return true;
}

// Reads the fields of a "go" command from words[from] on, in any order. A number outside its
// field's range is brought inside it and described in notes; a field without a number is left
// out, also with a note; unknown words are skipped, as UCI asks.
go_request parse_go(const std::vector<uci_word> &words, size_t from,
                    std::vector<std::string> *notes) {
  go_request go;
  for (size_t i = from; i < words.size(); i++) {
    const std::string &word = words[i].text;
    if (word == "infinite") {
      go.infinite = true;
    } else if (word == "ponder") {
      go.ponder = true;
    } else if (word == "searchmoves") {
      while (i + 1 < words.size() && !is_go_keyword(words[i + 1].text))
        go.searchmoves.push_back(words[++i].text);
    } else {
      for (const numeric_field &field : numeric_fields) {
        if (word != field.name) continue;
        long long value = 0;
        if (i + 1 < words.size() && read_any_number(words[i + 1].text, &value)) {
          long long kept = value < field.low ? field.low : value > field.high ? field.high : value;
          if (kept != value && notes && !(value < field.low && field.quiet_below))
            notes->push_back("go " + word + ": " + words[i + 1].text + " clamped to " +
                             std::to_string(kept) + " (the range is " + std::to_string(field.low) +
                             " to " + std::to_string(field.high) + ")");
          store_field(go, word, kept);
          i++;
        } else if (notes) {
          notes->push_back("go " + word + ": " +
                           (i + 1 < words.size() ? "bad number " + words[i + 1].text
                                                 : std::string("no number")) +
                           ", ignored");
          if (i + 1 < words.size() && !is_go_keyword(words[i + 1].text)) i++;
        }
        break;
      }
    }
  }
  return go;
}

// Reads "setoption name <name> [value <value>]": the name is every word up to "value" (in any
// case), joined by single blanks; the value is the rest of the line as it was typed, trailing
// blanks and line end left off. Returns false when there is no name.
bool parse_setoption(const std::string &line, const std::vector<uci_word> &words,
                     option_request *request) {
  *request = option_request();
  size_t i = 1;
  while (i < words.size() && lower(words[i].text) != "name") i++;
  if (i >= words.size()) return false;
  for (i++; i < words.size() && lower(words[i].text) != "value"; i++) {
    if (!request->name.empty()) request->name += ' ';
    request->name += words[i].text;
  }
  if (i < words.size()) {
    request->has_value = true;
    if (i + 1 < words.size()) {
      size_t end = line.size();
      while (end > 0 && separates(line[end - 1])) end--;
      request->value = line.substr(words[i + 1].at, end - words[i + 1].at);
    }
  }
  return !request->name.empty();
}

// Tells whether two names are equal without regard to case.
bool same_name(const std::string &a, const std::string &b) {
  return lower(a) == lower(b);
}
