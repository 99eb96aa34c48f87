// bench.cpp: perft and search speed on fixed sets of positions; the node counts are signatures.
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "board/board.h"
#include "evaluate/evaluate.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "ui/ui.h"

namespace {

struct bench_position {
  const char *name; // short label for the output
  const char *fen;  // the position
  int depth;        // perft depth
};

const bench_position positions[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 5},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 4},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 5},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -", 4},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 4},
};

// Searched to a fixed depth with fresh tables, so that the node counts repeat.
const bench_position searches[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 9},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -", 6},
    {"middlegame", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -", 7},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", 9},
};

} // namespace

int main() {
  initialize_zero_masks();
  initialize_population_count();
  initialize_masks();
  initialize_random_hash();
  initialize_attack_boards();
  initialize_pawn_masks();
  uint64_t total_nodes = 0;
  double total_seconds = 0;
  for (const bench_position &b : positions) {
    const char *error = nullptr;
    int wtm = read_fen(1, b.fen, &error);
    if (wtm < 0) {
      fprintf(stderr, "bench: bad position %s: %s\n", b.name, error);
      return 1;
    }
    auto start = std::chrono::steady_clock::now();
    uint64_t nodes = perft(1, wtm, b.depth);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%-12s perft %d  nodes %12" PRIu64 "  time %7.3f s  nps %10.0f\n", b.name, b.depth,
           nodes, seconds, seconds > 0 ? nodes / seconds : 0.0);
    total_nodes += nodes;
    total_seconds += seconds;
  }
  printf("time %.3f s  nps %.0f\n", total_seconds,
         total_seconds > 0 ? total_nodes / total_seconds : 0.0);
  printf("nodes %" PRIu64 "\n", total_nodes);

  initialize_piece_masks();
  allocate_hash_tables();
  verbosity_level = 0;
  move_number = 20;
  uint64_t search_nodes = 0;
  double search_seconds = 0;
  for (const bench_position &b : searches) {
    const char *error = nullptr;
    int wtm = read_fen(1, b.fen, &error);
    if (wtm < 0) {
      fprintf(stderr, "bench: bad position %s: %s\n", b.name, error);
      return 1;
    }
    initialize_hash_tables();
    search_depth = b.depth;
    auto start = std::chrono::steady_clock::now();
    iterate(wtm);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    printf("%-12s search %d  nodes %11d  time %7.3f s  nps %10.0f\n", b.name, b.depth,
           nodes_searched, seconds, seconds > 0 ? nodes_searched / seconds : 0.0);
    search_nodes += static_cast<uint64_t>(nodes_searched);
    search_seconds += seconds;
  }
  printf("search time %.3f s  nps %.0f\n", search_seconds,
         search_seconds > 0 ? search_nodes / search_seconds : 0.0);
  printf("search nodes %" PRIu64 "\n", search_nodes);
  return 0;
}
