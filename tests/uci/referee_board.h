// referee_board.h: a small chess board of the tests' own, independent of the program's code,
// that a test UCI client uses to check every move and line the program sends.
#pragma once

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

// A position in plain mailbox form: squares 0 (a1) to 63 (h8), pieces as FEN letters ('.' for
// an empty square), with the FEN's side, rights, en-passant square and counters.
class RefereeBoard {
public:
  // Sets the board from a FEN of four to six fields; returns false for text it cannot read.
  bool set_fen(const std::string &fen) {
    std::vector<std::string> f;
    size_t i = 0;
    while (i < fen.size()) {
      while (i < fen.size() && fen[i] == ' ') i++;
      size_t start = i;
      while (i < fen.size() && fen[i] != ' ') i++;
      if (i > start) f.push_back(fen.substr(start, i - start));
    }
    if (f.size() < 4) return false;
    for (char &c : sq_) c = '.';
    int rank = 7, file = 0;
    for (char c : f[0]) {
      if (c == '/') {
        rank--;
        file = 0;
      } else if (c >= '1' && c <= '8') {
        file += c - '0';
      } else {
        if (rank < 0 || file > 7) return false;
        sq_[rank * 8 + file++] = c;
      }
    }
    white_ = f[1] == "w";
    castle_ = f[2] == "-" ? "" : f[2];
    ep_ = f[3] == "-" ? -1 : (f[3][1] - '1') * 8 + (f[3][0] - 'a');
    halfmove_ = f.size() > 4 ? std::atoi(f[4].c_str()) : 0;
    fullmove_ = f.size() > 5 ? std::atoi(f[5].c_str()) : 1;
    seen_.clear();
    seen_[key()]++;
    return true;
  }

  bool white_to_move() const { return white_; }
  int halfmove_clock() const { return halfmove_; }
  int fullmove_number() const { return fullmove_; }

  // Every legal move in coordinate form (e2e4, e7e8q, castling e1g1).
  std::vector<std::string> legal_moves() const {
    std::vector<std::string> out;
    for (const std::string &m : pseudo_moves()) {
      RefereeBoard next = *this;
      next.play_unchecked(m);
      if (!next.attacked(next.king_square(white_), !white_)) out.push_back(m);
    }
    return out;
  }

  // Tells whether move is legal here.
  bool is_legal(const std::string &move) const {
    for (const std::string &m : legal_moves())
      if (m == move) return true;
    return false;
  }

  // Plays a legal move; returns false (and changes nothing) for any other text.
  bool play(const std::string &move) {
    if (!is_legal(move)) return false;
    play_unchecked(move);
    seen_[key()]++;
    return true;
  }

  bool in_check() const { return attacked(king_square(white_), !white_); }

  // Why the game is over here, or "" when it goes on: mate, stalemate, the fifty-move rule,
  // threefold repetition, or no mating material (king against king and at most one minor piece).
  std::string game_over() const {
    if (legal_moves().empty()) return in_check() ? "checkmate" : "stalemate";
    if (halfmove_ >= 100) return "fifty moves";
    if (seen_.at(key()) >= 3) return "repetition";
    int minors = 0, others = 0;
    for (char c : sq_) {
      if (c == 'n' || c == 'N' || c == 'b' || c == 'B') minors++;
      else if (c != '.' && c != 'k' && c != 'K') others++;
    }
    if (others == 0 && minors <= 1) return "no mating material";
    return "";
  }

private:
  static bool own(char c, bool white) { return c != '.' && ((c >= 'A' && c <= 'Z') == white); }
  static std::string name(int s) { return {char('a' + s % 8), char('1' + s / 8)}; }

  int king_square(bool white) const {
    for (int s = 0; s < 64; s++)
      if (sq_[s] == (white ? 'K' : 'k')) return s;
    return -1;
  }

  // Tells whether square s is attacked by side by_white.
  bool attacked(int s, bool by_white) const {
    if (s < 0) return true;
    int f = s % 8, r = s / 8;
    auto at = [&](int file, int rank) -> char {
      if (file < 0 || file > 7 || rank < 0 || rank > 7) return 0;
      return sq_[rank * 8 + file];
    };
    auto is = [&](char c, char white_letter) {
      return c == (by_white ? white_letter : static_cast<char>(white_letter - 'A' + 'a'));
    };
    int pawn_rank = by_white ? r - 1 : r + 1;
    if (is(at(f - 1, pawn_rank), 'P') || is(at(f + 1, pawn_rank), 'P')) return true;
    static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                     {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
    for (auto &d : knight)
      if (is(at(f + d[0], r + d[1]), 'N')) return true;
    for (int df = -1; df <= 1; df++)
      for (int dr = -1; dr <= 1; dr++)
        if ((df || dr) && is(at(f + df, r + dr), 'K')) return true;
    for (int df = -1; df <= 1; df++) {
      for (int dr = -1; dr <= 1; dr++) {
        if (!df && !dr) continue;
        bool diagonal = df && dr;
        for (int k = 1; k < 8; k++) {
          char c = at(f + k * df, r + k * dr);
          if (c == 0) break;
          if (c == '.') continue;
          if (is(c, 'Q') || is(c, diagonal ? 'B' : 'R')) return true;
          break;
        }
      }
    }
    return false;
  }

  // Every move by the piece rules, the king's safety left unchecked (castling checks its path).
  std::vector<std::string> pseudo_moves() const {
    std::vector<std::string> out;
    for (int s = 0; s < 64; s++) {
      char c = sq_[s];
      if (!own(c, white_)) continue;
      int f = s % 8, r = s / 8;
      char kind = static_cast<char>(c >= 'a' ? c - 'a' + 'A' : c);
      auto add = [&](int to, bool promotes) {
        if (promotes)
          for (char p : std::string("qrbn")) out.push_back(name(s) + name(to) + p);
        else
          out.push_back(name(s) + name(to));
      };
      auto target = [&](int file, int rank) -> int {
        if (file < 0 || file > 7 || rank < 0 || rank > 7) return -1;
        return own(sq_[rank * 8 + file], white_) ? -1 : rank * 8 + file;
      };
      if (kind == 'P') {
        int dir = white_ ? 1 : -1, last = white_ ? 7 : 0, home = white_ ? 1 : 6;
        int one = (r + dir) * 8 + f;
        if (r + dir >= 0 && r + dir <= 7 && sq_[one] == '.') {
          add(one, r + dir == last);
          int two = (r + 2 * dir) * 8 + f;
          if (r == home && sq_[two] == '.') add(two, false);
        }
        for (int df : {-1, 1}) {
          int to = target(f + df, r + dir);
          if (to < 0) continue;
          if (sq_[to] != '.' || to == ep_) add(to, r + dir == last);
        }
      } else if (kind == 'N' || kind == 'K') {
        static const int knight[8][2] = {{1, 2}, {2, 1}, {2, -1}, {1, -2},
                                         {-1, -2}, {-2, -1}, {-2, 1}, {-1, 2}};
        static const int king[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                       {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        for (auto &d : kind == 'N' ? knight : king) {
          int to = target(f + d[0], r + d[1]);
          if (to >= 0) add(to, false);
        }
        if (kind == 'K') castlings(s, out);
      } else {
        for (int df = -1; df <= 1; df++) {
          for (int dr = -1; dr <= 1; dr++) {
            if (!df && !dr) continue;
            bool diagonal = df && dr;
            if ((kind == 'B' && !diagonal) || (kind == 'R' && diagonal)) continue;
            for (int k = 1; k < 8; k++) {
              int to = target(f + k * df, r + k * dr);
              if (to < 0) break;
              add(to, false);
              if (sq_[to] != '.') break;
            }
          }
        }
      }
    }
    return out;
  }

  // Adds the castlings the rights, the empty squares and the unattacked king path allow.
  void castlings(int s, std::vector<std::string> &out) const {
    int home = white_ ? 4 : 60;
    if (s != home || attacked(s, !white_)) return;
    char rook = white_ ? 'R' : 'r';
    if (castle_.find(white_ ? 'K' : 'k') != std::string::npos && sq_[home + 3] == rook &&
        sq_[home + 1] == '.' && sq_[home + 2] == '.' && !attacked(home + 1, !white_) &&
        !attacked(home + 2, !white_))
      out.push_back(name(home) + name(home + 2));
    if (castle_.find(white_ ? 'Q' : 'q') != std::string::npos && sq_[home - 4] == rook &&
        sq_[home - 1] == '.' && sq_[home - 2] == '.' && sq_[home - 3] == '.' &&
        !attacked(home - 1, !white_) && !attacked(home - 2, !white_))
      out.push_back(name(home) + name(home - 2));
  }

  // Plays a move by the piece rules, with its captures, castling rook, en passant, promotion,
  // rights and counters.
  void play_unchecked(const std::string &m) {
    int from = (m[1] - '1') * 8 + (m[0] - 'a'), to = (m[3] - '1') * 8 + (m[2] - 'a');
    char piece = sq_[from];
    bool pawn = piece == 'P' || piece == 'p';
    bool capture = sq_[to] != '.';
    if (pawn && to == ep_) sq_[to + (white_ ? -8 : 8)] = '.', capture = true;
    sq_[to] = piece;
    sq_[from] = '.';
    if (m.size() == 5) sq_[to] = static_cast<char>(white_ ? m[4] - 'a' + 'A' : m[4]);
    if ((piece == 'K' || piece == 'k') && std::abs(to - from) == 2) {
      int rook_from = to > from ? from + 3 : from - 4, rook_to = to > from ? from + 1 : from - 1;
      sq_[rook_to] = sq_[rook_from];
      sq_[rook_from] = '.';
    }
    auto drop = [&](char right) {
      size_t at = castle_.find(right);
      if (at != std::string::npos) castle_.erase(at, 1);
    };
    for (int s : {from, to}) {
      if (s == 4) drop('K'), drop('Q');
      if (s == 60) drop('k'), drop('q');
      if (s == 7) drop('K');
      if (s == 0) drop('Q');
      if (s == 63) drop('k');
      if (s == 56) drop('q');
    }
    ep_ = pawn && std::abs(to - from) == 16 ? (from + to) / 2 : -1;
    halfmove_ = pawn || capture ? 0 : halfmove_ + 1;
    if (!white_) fullmove_++;
    white_ = !white_;
  }

  // The position for repetitions: board, side, rights and an en-passant square that can be
  // taken.
  std::string key() const {
    std::string k(sq_, 64);
    k += white_ ? 'w' : 'b';
    k += castle_;
    bool takeable = false;
    if (ep_ >= 0) {
      int behind = ep_ + (white_ ? -8 : 8);
      char pawn = white_ ? 'P' : 'p';
      for (int df : {-1, 1}) {
        int f = behind % 8 + df;
        if (f >= 0 && f <= 7 && sq_[behind - behind % 8 + f] == pawn) takeable = true;
      }
    }
    if (takeable) k += name(ep_);
    return k;
  }

  char sq_[64] = {};
  bool white_ = true;
  std::string castle_;
  int ep_ = -1;
  int halfmove_ = 0;
  int fullmove_ = 1;
  std::map<std::string, int> seen_;
};
