// pgn.cpp: reading and writing games in Portable Game Notation.
#include "ui/pgn.h"

#include <cctype>
#include <cstring>

#include "make/make.h"
#include "movegen/movegen.h"
#include "ui/ui.h"

namespace {

bool is_result(const std::string &token) {
  return token == "1-0" || token == "0-1" || token == "1/2-1/2" || token == "*";
}

// Drops what a move token may carry besides the move: move numbers glued to it (12.e4, 12...e4),
// annotation marks (!, ?, !?, +, #), "e.p.", and zeros written for castling.
std::string bare_move(std::string token) {
  size_t start = 0;
  while (start < token.size() && isdigit(static_cast<unsigned char>(token[start]))) start++;
  if (start < token.size() && token[start] == '.') {
    while (start < token.size() && token[start] == '.') start++;
    token = token.substr(start);
  }
  size_t ep = token.find("e.p.");
  if (ep != std::string::npos) token.erase(ep);
  while (!token.empty() && strchr("!?+#", token.back())) token.pop_back();
  if (token == "0-0") token = "O-O";
  if (token == "0-0-0") token = "O-O-O";
  return token;
}

// Tells whether a token is only a move number: digits followed by dots.
bool move_number_token(const std::string &token) {
  size_t i = 0;
  while (i < token.size() && isdigit(static_cast<unsigned char>(token[i]))) i++;
  if (i == 0 || i == token.size()) return false;
  while (i < token.size() && token[i] == '.') i++;
  return i == token.size();
}

// Appends a word to a movetext line, writing the line out first when the word would make it
// longer than 80 characters.
void add_word(FILE *out, std::string &line, const std::string &word) {
  if (!line.empty() && line.size() + 1 + word.size() > 80) {
    fprintf(out, "%s\n", line.c_str());
    line.clear();
  }
  if (!line.empty()) line += ' ';
  line += word;
}

} // namespace

const std::string *pgn_game::tag(const char *name) const {
  for (const auto &t : tags)
    if (t.first == name) return &t.second;
  return nullptr;
}

bool looks_like_pgn(const std::string &text) {
  for (char c : text) {
    if (isspace(static_cast<unsigned char>(c))) continue;
    return c == '[';
  }
  return false;
}

bool parse_pgn(const std::string &text, int number, pgn_game &game, std::string &error) {
  int games_seen = 0;
  bool in_moves = false; // movetext of the current game has begun
  pgn_game current;
  size_t i = 0, n = text.size();
  bool line_start = true;
  auto finish_game = [&](const std::string &result) {
    current.result = result;
    games_seen++;
    if (games_seen == number) {
      game = current;
      return true;
    }
    current = pgn_game();
    in_moves = false;
    return false;
  };
  while (i < n) {
    char c = text[i];
    if (c == '\n') {
      line_start = true;
      i++;
      continue;
    }
    if (isspace(static_cast<unsigned char>(c))) {
      i++;
      continue;
    }
    // A line that starts with % is an escape for other programs.
    if (line_start && c == '%') {
      while (i < n && text[i] != '\n') i++;
      continue;
    }
    line_start = false;
    if (c == '[') {
      if (in_moves) {
        // Tags after movetext without a result start the next game.
        if (finish_game("*")) return true;
      }
      size_t close = i + 1;
      bool quoted = false;
      while (close < n && (quoted || text[close] != ']') && text[close] != '\n') {
        if (text[close] == '\\' && quoted && close + 1 < n)
          close++;
        else if (text[close] == '"')
          quoted = !quoted;
        close++;
      }
      if (close >= n || text[close] != ']') {
        error = "a tag is not closed";
        return false;
      }
      std::string inside = text.substr(i + 1, close - i - 1);
      size_t name_end = 0;
      while (name_end < inside.size() && !isspace(static_cast<unsigned char>(inside[name_end])))
        name_end++;
      std::string name = inside.substr(0, name_end);
      std::string value;
      size_t q = inside.find('"', name_end);
      if (q != std::string::npos) {
        for (size_t k = q + 1; k < inside.size() && inside[k] != '"'; k++) {
          if (inside[k] == '\\' && k + 1 < inside.size()) k++;
          value += inside[k];
        }
      }
      if (!name.empty()) current.tags.emplace_back(name, value);
      i = close + 1;
      continue;
    }
    if (c == '{') {
      size_t close = text.find('}', i);
      if (close == std::string::npos) {
        error = "a comment is not closed";
        return false;
      }
      i = close + 1;
      continue;
    }
    if (c == ';') {
      while (i < n && text[i] != '\n') i++;
      continue;
    }
    if (c == '(') {
      // Variations are skipped whole, nested ones and comments inside them too.
      int depth = 0;
      while (i < n) {
        if (text[i] == '{') {
          size_t close = text.find('}', i);
          if (close == std::string::npos) break;
          i = close;
        } else if (text[i] == ';') {
          while (i < n && text[i] != '\n') i++;
          continue;
        } else if (text[i] == '(') {
          depth++;
        } else if (text[i] == ')' && --depth == 0) {
          break;
        }
        i++;
      }
      if (i >= n) {
        error = "a variation is not closed";
        return false;
      }
      i++;
      continue;
    }
    // A token runs to the next blank or bracket.
    size_t end = i;
    while (end < n && !isspace(static_cast<unsigned char>(text[end])) && !strchr("{}()[];", text[end]))
      end++;
    if (end == i) {
      i++; // a stray closing bracket
      continue;
    }
    std::string token = text.substr(i, end - i);
    i = end;
    in_moves = true;
    if (is_result(token)) {
      if (finish_game(token)) return true;
      continue;
    }
    if (token[0] == '$' || move_number_token(token)) continue;
    std::string move = bare_move(token);
    if (!move.empty()) current.moves.push_back(move);
  }
  if (in_moves || !current.tags.empty()) {
    if (finish_game("*")) return true;
  }
  error = games_seen ? "the text holds only " + std::to_string(games_seen) +
                           (games_seen == 1 ? " game" : " games")
                     : "the text holds no game";
  return false;
}

int pgn_move(const std::string &token, int ply, int wtm) {
  int moves[max_moves_per_position];
  position[129] = position[ply];
  int count = generate_legal_moves(129, wtm, moves);
  std::string wanted = bare_move(token);
  for (int i = 0; i < count; i++) {
    char san[16];
    san_move(moves[i], ply, wtm, san);
    std::string bare = bare_move(san);
    if (bare == wanted) return moves[i];
  }
  if (wanted.size() > 11) return 0;
  int move = input_move(wanted.c_str(), ply, wtm, 1);
  if (!move) move = input_move_ics(wanted.c_str(), ply, wtm, 1);
  return move;
}

void write_pgn(FILE *out, const std::vector<std::pair<std::string, std::string>> &tags,
               const position_entry &start, int start_wtm, int start_move,
               const std::vector<int> &moves, const std::string &result) {
  for (const auto &t : tags) {
    // Each tag as a reader takes it back: the name a PGN symbol (letters, digits, "_+#=:-"),
    // the value without control characters (a line end or a zero byte would cut the tag).
    std::string name, value;
    for (char c : t.first)
      if (isalnum(static_cast<unsigned char>(c)) || (c && strchr("_+#=:-", c))) name += c;
    if (name.empty()) continue;
    for (char c : t.second) {
      if (static_cast<unsigned char>(c) < ' ') continue;
      if (c == '"' || c == '\\') value += '\\';
      value += c;
    }
    fprintf(out, "[%s \"%s\"]\n", name.c_str(), value.c_str());
  }
  fprintf(out, "\n");
  // The moves are replayed in the move-text records, so that the game position is untouched.
  position_entry saved = position[129], current = start;
  int side = start_wtm, number = start_move;
  std::string line;
  for (size_t k = 0; k < moves.size(); k++) {
    position[129] = current;
    char san[16];
    san_move(moves[k], 129, side, san);
    if (side)
      add_word(out, line, std::to_string(number) + ".");
    else if (k == 0)
      add_word(out, line, std::to_string(number) + "...");
    add_word(out, line, san);
    position[129] = current;
    make_move(129, moves[k], side);
    current = position[130];
    if (!side) number++;
    side = !side;
  }
  add_word(out, line, result);
  fprintf(out, "%s\n\n", line.c_str());
  position[129] = saved;
}
