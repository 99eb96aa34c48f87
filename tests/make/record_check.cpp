// record_check.cpp: test oracles for position records and the perft fixture table.
#include "make/record_check.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

#include "make/make.h"
#include "movegen/movegen.h"

// Turns lines such as "fen ;D1 20 ;D2 400" into rows where counts[i] is the number for depth i +
// 1. Bad lines are reported as test failures without stopping the reading, and a file that cannot
// be opened gives an empty table.
std::vector<perft_row> read_perft_table(const std::string &path) {
  std::vector<perft_row> rows;
  std::ifstream in(path);
  EXPECT_TRUE(in.good()) << "cannot open " << path;
  std::string line;
  while (std::getline(in, line)) {
    // getline leaves the carriage return of a CRLF file on the line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    size_t semicolon = line.find(';');
    EXPECT_NE(semicolon, std::string::npos) << line;
    if (semicolon == std::string::npos) continue;
    perft_row row;
    row.fen = line.substr(0, semicolon);
    // The text is cut at the semicolon and not after it, so the first label reads ";D1" like the
    // ones that follow.
    std::istringstream fields(line.substr(semicolon));
    std::string label;
    uint64_t count;
    while (fields >> label >> count) {
      // Labels must run from 1 without gaps, because the depth is stored only as the index.
      EXPECT_EQ(label, ";D" + std::to_string(row.counts.size() + 1)) << line;
      row.counts.push_back(count);
    }
    EXPECT_FALSE(row.counts.empty()) << line;
    rows.push_back(row);
  }
  return rows;
}

// Rows of the first file come before those of the second, and duplicates are kept.
std::vector<perft_row> read_all_perft_rows() {
  std::vector<perft_row> rows = read_perft_table(QUOREL_TEST_DATA "/perft/perftsuite.epd");
  std::vector<perft_row> more = read_perft_table(QUOREL_TEST_DATA "/perft/cpw_perft_positions.txt");
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// Recomputes the derived fields on a copy and compares them with the stored ones. Returns an empty
// string when they agree, otherwise the first difference. Castling rights, the en passant target
// and the half-move clock are not compared, so tests check those themselves.
std::string record_mismatch(int ply) {
  const position_entry &p = position[ply];
  position_entry rebuilt = p;
  // The global repetition index is put back after the rebuild, so the check can be used in the
  // middle of a game.
  int saved_history = last_irreversible_move;
  set_chess_bit_boards(&rebuilt);
  last_irreversible_move = saved_history;
  // All values are widened to one unsigned type for a single loop. A negative material value still
  // compares correctly but prints as a large hexadecimal number.
  struct field {
    const char *name;
    BITBOARD stored, computed;
  } fields[] = {
      {"w_pawn", p.w_pawn, rebuilt.w_pawn},
      {"w_knight", p.w_knight, rebuilt.w_knight},
      {"w_bishop", p.w_bishop, rebuilt.w_bishop},
      {"w_rook", p.w_rook, rebuilt.w_rook},
      {"w_queen", p.w_queen, rebuilt.w_queen},
      {"w_king", p.w_king, rebuilt.w_king},
      {"w_occupied", p.w_occupied, rebuilt.w_occupied},
      {"b_pawn", p.b_pawn, rebuilt.b_pawn},
      {"b_knight", p.b_knight, rebuilt.b_knight},
      {"b_bishop", p.b_bishop, rebuilt.b_bishop},
      {"b_rook", p.b_rook, rebuilt.b_rook},
      {"b_queen", p.b_queen, rebuilt.b_queen},
      {"b_king", p.b_king, rebuilt.b_king},
      {"b_occupied", p.b_occupied, rebuilt.b_occupied},
      {"hash_key", p.hash_key, rebuilt.hash_key},
      {"pawn_hash_key", p.pawn_hash_key, rebuilt.pawn_hash_key},
      {"rooks_queens", p.rooks_queens, rebuilt.rooks_queens},
      {"bishops_queens", p.bishops_queens, rebuilt.bishops_queens},
      {"white_pieces", BITBOARD(p.white_pieces), BITBOARD(rebuilt.white_pieces)},
      {"black_pieces", BITBOARD(p.black_pieces), BITBOARD(rebuilt.black_pieces)},
      {"material_evaluation", BITBOARD(p.material_evaluation),
       BITBOARD(rebuilt.material_evaluation)},
  };
  std::ostringstream out;
  for (const field &f : fields) {
    if (f.stored != f.computed) {
      out << f.name << " stored " << std::hex << f.stored << " computed " << f.computed;
      return out.str();
    }
  }
  for (int s = 0; s < 64; s++) {
    if (p.to_attacks[s] != rebuilt.to_attacks[s]) {
      // The square is written before the switch to hexadecimal, so it appears in decimal.
      out << "to_attacks[" << s << "] stored " << std::hex << p.to_attacks[s] << " computed "
          << rebuilt.to_attacks[s];
      return out.str();
    }
    if (p.from_attacks[s] != rebuilt.from_attacks[s]) {
      out << "from_attacks[" << s << "] stored " << std::hex << p.from_attacks[s] << " computed "
          << rebuilt.from_attacks[s];
      return out.str();
    }
  }
  return "";
}

int load_fen(int ply, const std::string &fen) {
  const char *error = nullptr;
  int wtm = read_fen(ply, fen.c_str(), &error);
  // A negative result means the text was refused. The failure is recorded and the value is still
  // returned. The reason may be null, hence the fallback.
  EXPECT_GE(wtm, 0) << fen << ": " << (error ? error : "");
  return wtm;
}

// Visits each legal descendant before its own children; the root is not visited. The visitor gets
// the ply of the new record and the side to move there. It must read the record during the call,
// since the next sibling overwrites it. Records up to ply + depth are used.
void walk_legal_tree(int ply, int wtm, int depth, const std::function<void(int, int)> &visit) {
  if (depth <= 0) return;
  int moves[max_moves_per_position];
  BITBOARD target = ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
  int *end = generate_moves_to(ply, wtm, target, 1, moves);
  for (int *move = moves; move < end; move++) {
    make_move(ply, *move, wtm);
    if (check(ply + 1, wtm)) continue;
    visit(ply + 1, !wtm);
    walk_legal_tree(ply + 1, !wtm, depth - 1, visit);
  }
}

// Gives the same position with colours exchanged: ranks reversed, letter case swapped, the other
// side to move. Only the first four fields are kept, so move counters are dropped.
std::string mirror_fen(const std::string &fen) {
  auto swap_case = [](char c) {
    // The character functions need a value in the unsigned char range. Digits pass through
    // unchanged.
    unsigned char u = static_cast<unsigned char>(c);
    return static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
  };
  std::istringstream in(fen);
  std::string placement, side, castling, enpassant;
  in >> placement >> side >> castling >> enpassant;
  std::vector<std::string> ranks;
  std::stringstream split(placement);
  for (std::string rank; std::getline(split, rank, '/');) ranks.push_back(rank);
  std::string flipped;
  for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
    if (!flipped.empty()) flipped.push_back('/');
    for (char c : *rank) flipped.push_back(swap_case(c));
  }
  std::string rights;
  // Looking up the swapped letter while looping in fixed order keeps the usual order: "Kq" becomes
  // "Qk".
  for (char c : std::string("KQkq"))
    if (castling.find(swap_case(c)) != std::string::npos) rights.push_back(c);
  if (rights.empty()) rights.push_back('-');
  // Reflects the rank and keeps the file: d6 becomes d3. A lone "-" is left as it is.
  if (enpassant.size() == 2) enpassant[1] = static_cast<char>('1' + '8' - enpassant[1]);
  if (enpassant.empty()) enpassant.push_back('-');
  return flipped + (side == "w" ? " b " : " w ") + rights + " " + enpassant;
}
