// net_bytes.h: network files written by the tests themselves, byte by byte as the trainer writes
// them (NETFORMAT.md), so that a test knows every weight it loads.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "nnue/nnue.h"

// The parameters of a test network, in the file's order, and its header fields.
struct test_net {
  int hidden = nnue::hidden;
  std::vector<int16_t> feature_weights, feature_bias, output_weights;
  int32_t output_bias = 0;
  uint32_t version = 1, inputs = 768, outputs = 1;
  int32_t scale = 400, qa = 255, qb = 64;

  explicit test_net(int h = nnue::hidden)
      : hidden(h), feature_weights(size_t(768) * h), feature_bias(h), output_weights(2 * h) {}

  int16_t &weight(int feature, int neuron) {
    return feature_weights[size_t(feature) * hidden + neuron];
  }

  // Pseudo-random weights from a seed, each within +-range (biases within +-bias_range).
  static test_net random(uint32_t seed, int range, int bias_range, int output_range) {
    test_net n;
    std::mt19937 r(seed);
    auto draw = [&](int limit) {
      return static_cast<int16_t>(static_cast<int>(r() % (2 * limit + 1)) - limit);
    };
    for (auto &w : n.feature_weights) w = draw(range);
    for (auto &b : n.feature_bias) b = draw(bias_range);
    for (auto &w : n.output_weights) w = draw(output_range);
    n.output_bias = static_cast<int32_t>(r() % 20001) - 10000;
    return n;
  }

  // The file's bytes: the header with the checksum of the payload, then the payload.
  std::vector<unsigned char> bytes() const {
    std::vector<unsigned char> payload;
    auto put16 = [&](int16_t v) {
      payload.push_back(static_cast<unsigned char>(v & 0xff));
      payload.push_back(static_cast<unsigned char>((static_cast<uint16_t>(v) >> 8) & 0xff));
    };
    for (int16_t w : feature_weights) put16(w);
    for (int16_t b : feature_bias) put16(b);
    for (int16_t w : output_weights) put16(w);
    for (int i = 0; i < 4; i++)
      payload.push_back(
          static_cast<unsigned char>((static_cast<uint32_t>(output_bias) >> (8 * i)) & 0xff));
    uint32_t checksum = 2166136261u;
    for (unsigned char c : payload) checksum = (checksum ^ c) * 16777619u;
    std::vector<unsigned char> out(8);
    std::memcpy(out.data(), "QORLNET1", 8);
    auto put32 = [&](uint32_t v) {
      for (int i = 0; i < 4; i++) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
    };
    put32(version), put32(inputs), put32(static_cast<uint32_t>(hidden)), put32(outputs);
    put32(static_cast<uint32_t>(scale)), put32(static_cast<uint32_t>(qa)),
        put32(static_cast<uint32_t>(qb));
    put32(checksum);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
  }
};
