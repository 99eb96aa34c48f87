// nnue.h: the learned evaluation: a perspective network (768 piece-square inputs per side, a
// hidden layer of `hidden` neurons per side, one output), its file, the accumulators kept per
// ply and the integer forward pass. The file layout is described in NETFORMAT.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/board.h"

#ifndef QUOREL_NNUE_HIDDEN
#define QUOREL_NNUE_HIDDEN 256
#endif

namespace nnue {

constexpr int inputs = 768;
constexpr int hidden = QUOREL_NNUE_HIDDEN; // the program reads networks of this size only
static_assert(hidden >= 16 && hidden % 16 == 0, "the hidden size is a multiple of 16");

constexpr size_t header_bytes = 40;
constexpr size_t payload_bytes = size_t(inputs) * hidden * 2 + hidden * 2 + 2 * hidden * 2 + 4;
constexpr size_t file_bytes = header_bytes + payload_bytes;

// The network's scores are clamped to this, well inside the mate scores.
constexpr int score_limit = 10000;

// The parameters of a network, as read from its file.
struct network {
  alignas(64) int16_t feature_weights[inputs * hidden]; // feature-major
  alignas(64) int16_t feature_bias[hidden];
  alignas(64) int16_t output_weights[2 * hidden]; // side to move's half, then the other's
  int32_t output_bias = 0;
  int32_t scale = 400, qa = 255, qb = 64;
};

// The first layer's sums for one position, both perspectives, and the pieces they were summed
// for (the order of piece_sets below), so that an entry tells by itself what it holds.
struct accumulator {
  alignas(64) int16_t values[2][hidden]; // [1] white's perspective, [0] black's
  BITBOARD pieces[12];
  uint32_t network_id = 0; // the network it was computed with; 0: never computed
};

// The accumulators of the search beside its position records, one per ply. An entry is
// brought up to date when its ply is evaluated, from the nearest ply below that is up to date,
// with only the pieces that differ (the moves made in between); else from scratch.
struct ply_accumulators {
  accumulator ply[position_records];
};

// Reads a network from memory or from a file. On success it is the network in use; otherwise
// error says what is wrong and the network in use is unchanged.
bool load(const unsigned char *data, size_t size, const std::string &name, std::string *error);
bool load_file(const char *path, std::string *error);
// Puts the network embedded in the program back in use.
bool load_embedded(std::string *error);
// Loads the network a setting names ("" or "<embedded>": the embedded one, else a file); on
// failure message says what is wrong and which network stays in use.
bool load_setting(const std::string &name, std::string *message);
// Tells whether a network is in use (the embedded one is loaded the first time).
bool ready();
// The name of the network in use: "<embedded>" or the file it was read from, "" for none.
const std::string &network_name();
// The embedded network's bytes.
const unsigned char *embedded_data();
size_t embedded_size();

// The score of position[ply] of records for the side to move (wtm 1 white), in centipawns,
// with the accumulators brought up to date incrementally. Needs ready().
int evaluate(ply_accumulators &stack, const position_entry *records, int ply, int wtm);
// The same from scratch, without accumulators kept.
int evaluate(const position_entry &record, int wtm);

// The parts, for the tests: the accumulator of a record from scratch; the output for an
// accumulator; the feature index of a piece (colour 1 white, type 0 pawn .. 5 king) seen from
// a perspective (1 white).
void refresh(accumulator &acc, const position_entry &record);
accumulator &update(ply_accumulators &stack, const position_entry *records, int ply);
int output(const accumulator &acc, int wtm);
int feature_index(int perspective, int colour, int type, int square);

// The arithmetic: plain C++, or AVX2 where the processor has it (chosen at start-up). Both
// give the same results bit for bit.
enum class kernel { plain, avx2 };
bool avx2_available();
bool set_kernel(kernel k); // false, leaving it as it was, when the processor lacks it
kernel current_kernel();

} // namespace nnue
