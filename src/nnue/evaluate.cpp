// evaluate.cpp: the features of a position, the accumulators and the forward pass, in plain
// C++ and with AVX2. Both paths compute in the same modular arithmetic (16-bit sums in the
// accumulator, 32-bit ones in the output), so they agree bit for bit whatever the weights.
#include <bit>
#include <cstring>

#include "nnue/internal.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define QUOREL_NNUE_X86 1
#endif

namespace nnue {

namespace {

constexpr int max_features = 64; // one piece a square at most

// The piece sets of a record: white pawn .. king, then black pawn .. king.
void piece_sets(const position_entry &p, BITBOARD out[12]) {
  out[0] = p.w_pawn, out[1] = p.w_knight, out[2] = p.w_bishop;
  out[3] = p.w_rook, out[4] = p.w_queen, out[5] = p.w_king;
  out[6] = p.b_pawn, out[7] = p.b_knight, out[8] = p.b_bishop;
  out[9] = p.b_rook, out[10] = p.b_queen, out[11] = p.b_king;
}

bool same_sets(const BITBOARD a[12], const BITBOARD b[12]) {
  BITBOARD differ = 0;
  for (int i = 0; i < 12; i++) differ |= a[i] ^ b[i];
  return differ == 0;
}

// The features of the pieces of sets (in piece_sets' order) for both perspectives; returns how
// many. Square n is the bit of weight 2^(63-n).
int list_features(const BITBOARD sets[12], int white[], int black[]) {
  int n = 0;
  for (int i = 0; i < 12; i++) {
    int colour = i < 6, type = i % 6;
    for (BITBOARD b = sets[i]; b && n < max_features; b &= b - 1) {
      int square = 63 - std::countr_zero(b);
      white[n] = feature_index(1, colour, type, square);
      black[n] = feature_index(0, colour, type, square);
      n++;
    }
  }
  return n;
}

// out = base + the rows of added - the rows of removed, in 16-bit sums.
void add_sub_plain(int16_t *out, const int16_t *base, const int *added, int n_added,
                   const int *removed, int n_removed) {
  const int16_t *w = current().feature_weights;
  int16_t sum[hidden];
  std::memcpy(sum, base, sizeof(sum));
  for (int k = 0; k < n_added; k++) {
    const int16_t *row = w + added[k] * hidden;
    for (int i = 0; i < hidden; i++) sum[i] = static_cast<int16_t>(sum[i] + row[i]);
  }
  for (int k = 0; k < n_removed; k++) {
    const int16_t *row = w + removed[k] * hidden;
    for (int i = 0; i < hidden; i++) sum[i] = static_cast<int16_t>(sum[i] - row[i]);
  }
  std::memcpy(out, sum, sizeof(sum));
}

// The output's sum before scaling: the bias and both halves of clamp(acc, 0, qa) * weights.
int32_t output_plain(const int16_t *us, const int16_t *them) {
  const network &n = current();
  const int qa = n.qa;
  const int16_t *w = n.output_weights;
  uint32_t sum = static_cast<uint32_t>(n.output_bias);
  for (int half = 0; half < 2; half++, w += hidden) {
    const int16_t *acc = half ? them : us;
    for (int i = 0; i < hidden; i++) {
      int a = acc[i] < 0 ? 0 : acc[i] > qa ? qa : acc[i];
      sum += static_cast<uint32_t>(a * w[i]);
    }
  }
  return static_cast<int32_t>(sum);
}

#ifdef QUOREL_NNUE_X86

// Asks the processor for AVX2 (CPUID leaf 7, EBX bit 5) and the system for the YMM state.
bool processor_has_avx2() {
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx) || !(ecx & bit_OSXSAVE) || !(ecx & bit_AVX))
    return false;
  unsigned low = 0, high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6) != 6) return false;
  if (__get_cpuid_max(0, nullptr) < 7) return false;
  __cpuid_count(7, 0, eax, ebx, ecx, edx);
  return (ebx & bit_AVX2) != 0;
}

// Four registers of 16 lanes at a time where the hidden size allows, else one.
constexpr int tile = hidden % 64 == 0 ? 4 : 1;

__attribute__((target("avx2"))) void add_sub_avx2(int16_t *out, const int16_t *base,
                                                  const int *added, int n_added, const int *removed,
                                                  int n_removed) {
  const int16_t *w = current().feature_weights;
  for (int i = 0; i < hidden; i += 16 * tile) {
    __m256i v[tile];
    for (int t = 0; t < tile; t++)
      v[t] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(base + i + 16 * t));
    for (int k = 0; k < n_added; k++) {
      const int16_t *row = w + added[k] * hidden + i;
      for (int t = 0; t < tile; t++)
        v[t] = _mm256_add_epi16(
            v[t], _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + 16 * t)));
    }
    for (int k = 0; k < n_removed; k++) {
      const int16_t *row = w + removed[k] * hidden + i;
      for (int t = 0; t < tile; t++)
        v[t] = _mm256_sub_epi16(
            v[t], _mm256_loadu_si256(reinterpret_cast<const __m256i *>(row + 16 * t)));
    }
    for (int t = 0; t < tile; t++)
      _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i + 16 * t), v[t]);
  }
}

__attribute__((target("avx2"))) int32_t output_avx2(const int16_t *us, const int16_t *them) {
  const network &n = current();
  const __m256i zero = _mm256_setzero_si256();
  const __m256i top = _mm256_set1_epi16(static_cast<int16_t>(n.qa));
  __m256i sum = zero;
  for (int i = 0; i < hidden; i += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(us + i));
    __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(them + i));
    a = _mm256_min_epi16(_mm256_max_epi16(a, zero), top);
    b = _mm256_min_epi16(_mm256_max_epi16(b, zero), top);
    __m256i wa = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(n.output_weights + i));
    __m256i wb =
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(n.output_weights + hidden + i));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(a, wa));
    sum = _mm256_add_epi32(sum, _mm256_madd_epi16(b, wb));
  }
  __m128i s = _mm_add_epi32(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0x4e));
  s = _mm_add_epi32(s, _mm_shuffle_epi32(s, 0xb1));
  uint32_t total =
      static_cast<uint32_t>(_mm_cvtsi128_si32(s)) + static_cast<uint32_t>(n.output_bias);
  return static_cast<int32_t>(total);
}

const bool has_avx2 = processor_has_avx2();
kernel in_use = has_avx2 ? kernel::avx2 : kernel::plain;

#else

const bool has_avx2 = false;
kernel in_use = kernel::plain;

#endif

void add_sub(int16_t *out, const int16_t *base, const int *added, int n_added, const int *removed,
             int n_removed) {
#ifdef QUOREL_NNUE_X86
  if (in_use == kernel::avx2) return add_sub_avx2(out, base, added, n_added, removed, n_removed);
#endif
  add_sub_plain(out, base, added, n_added, removed, n_removed);
}

} // namespace

bool avx2_available() {
  return has_avx2;
}

bool set_kernel(kernel k) {
  if (k == kernel::avx2 && !has_avx2) return false;
  in_use = k;
  return true;
}

kernel current_kernel() {
  return in_use;
}

int feature_index(int perspective, int colour, int type, int square) {
  int relative = perspective ? square : square ^ 56;
  int theirs = colour != perspective;
  return (theirs * 6 + type) * 64 + relative;
}

void refresh(accumulator &acc, const position_entry &record) {
  piece_sets(record, acc.pieces);
  int white[max_features], black[max_features];
  int n = list_features(acc.pieces, white, black);
  const int16_t *bias = current().feature_bias;
  add_sub(acc.values[1], bias, white, n, nullptr, 0);
  add_sub(acc.values[0], bias, black, n, nullptr, 0);
  acc.network_id = current_id();
}

accumulator &update(ply_accumulators &stack, const position_entry *records, int ply) {
  accumulator &acc = stack.ply[ply];
  const uint32_t id = current_id();
  BITBOARD now[12];
  piece_sets(records[ply], now);
  if (acc.network_id == id && same_sets(acc.pieces, now)) return acc;
  // The nearest ply below whose accumulator holds its own position: the pieces that differ
  // from there are those of the moves made since (none for a null move).
  for (int q = ply - 1; q >= 0; q--) {
    const accumulator &base = stack.ply[q];
    if (base.network_id != id) continue;
    BITBOARD then[12];
    piece_sets(records[q], then);
    if (!same_sets(base.pieces, then)) continue;
    BITBOARD gone[12], come[12];
    for (int i = 0; i < 12; i++) {
      gone[i] = then[i] & ~now[i];
      come[i] = now[i] & ~then[i];
    }
    int removed_w[max_features], removed_b[max_features];
    int added_w[max_features], added_b[max_features];
    int n_removed = list_features(gone, removed_w, removed_b);
    int n_added = list_features(come, added_w, added_b);
    // Past the cost of a fresh start, start afresh.
    int pieces = 0;
    for (int i = 0; i < 12; i++) pieces += popcnt(now[i]);
    if (n_removed + n_added > pieces) break;
    add_sub(acc.values[1], base.values[1], added_w, n_added, removed_w, n_removed);
    add_sub(acc.values[0], base.values[0], added_b, n_added, removed_b, n_removed);
    std::memcpy(acc.pieces, now, sizeof(now));
    acc.network_id = id;
    return acc;
  }
  refresh(acc, records[ply]);
  return acc;
}

int output(const accumulator &acc, int wtm) {
  const network &n = current();
  const int16_t *us = acc.values[wtm ? 1 : 0], *them = acc.values[wtm ? 0 : 1];
  int32_t raw;
#ifdef QUOREL_NNUE_X86
  if (in_use == kernel::avx2)
    raw = output_avx2(us, them);
  else
#endif
    raw = output_plain(us, them);
  int64_t score = int64_t(raw) * n.scale / (int64_t(n.qa) * n.qb);
  if (score > score_limit) return score_limit;
  if (score < -score_limit) return -score_limit;
  return static_cast<int>(score);
}

int evaluate(ply_accumulators &stack, const position_entry *records, int ply, int wtm) {
  return output(update(stack, records, ply), wtm);
}

int evaluate(const position_entry &record, int wtm) {
  accumulator acc;
  refresh(acc, record);
  return output(acc, wtm);
}

} // namespace nnue
