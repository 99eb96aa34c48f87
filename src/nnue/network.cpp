// network.cpp: the network file: reading, checking, and the network in use.
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "nnue/internal.h"

namespace nnue {

namespace {

network active;          // the network in use
uint32_t active_id = 0;  // its number, 0 while there is none
uint32_t last_id = 0;    // the last number given
std::string active_name; // "<embedded>" or the file it came from
bool embedded_tried = false;

uint32_t read_u32(const unsigned char *p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
int32_t read_i32(const unsigned char *p) {
  return static_cast<int32_t>(read_u32(p));
}
int16_t read_i16(const unsigned char *p) {
  return static_cast<int16_t>(uint16_t(p[0]) | uint16_t(p[1]) << 8);
}

uint32_t fnv1a(const unsigned char *p, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; i++) h = (h ^ p[i]) * 16777619u;
  return h;
}

// Checks a network's bytes and reads them into n; returns "" or what is wrong.
std::string parse(const unsigned char *data, size_t size, network &n) {
  if (size < header_bytes) return "too short for a network (" + std::to_string(size) + " bytes)";
  if (std::memcmp(data, "QORLNET1", 8) != 0) return "not a network file (no QORLNET1 tag)";
  uint32_t version = read_u32(data + 8), in = read_u32(data + 12), mid = read_u32(data + 16),
           out = read_u32(data + 20), checksum = read_u32(data + 36);
  int32_t scale = read_i32(data + 24), qa = read_i32(data + 28), qb = read_i32(data + 32);
  if (version != 1)
    return "network format version " + std::to_string(version) + ", this program reads 1";
  if (in != inputs || out != 1)
    return "a network of " + std::to_string(in) + " inputs and " + std::to_string(out) +
           " outputs, this program reads 768 and 1";
  if (mid != hidden)
    return "a network of hidden size " + std::to_string(mid) + ", this program is built for " +
           std::to_string(hidden);
  if (size < file_bytes)
    return "truncated: " + std::to_string(size) + " bytes where a network of hidden size " +
           std::to_string(hidden) + " has " + std::to_string(file_bytes);
  if (size > file_bytes)
    return "longer than the " + std::to_string(file_bytes) + " bytes of a network of hidden size " +
           std::to_string(hidden);
  if (scale < 1 || qa < 1 || qa > 32767 || qb < 1)
    return "scale " + std::to_string(scale) + ", qa " + std::to_string(qa) + " or qb " +
           std::to_string(qb) + " out of range";
  const unsigned char *p = data + header_bytes;
  uint32_t actual = fnv1a(p, payload_bytes);
  if (actual != checksum) return "checksum does not match: the file is damaged";
  for (int i = 0; i < inputs * hidden; i++, p += 2) n.feature_weights[i] = read_i16(p);
  for (int i = 0; i < hidden; i++, p += 2) n.feature_bias[i] = read_i16(p);
  for (int i = 0; i < 2 * hidden; i++, p += 2) n.output_weights[i] = read_i16(p);
  n.output_bias = read_i32(p);
  n.scale = scale;
  n.qa = qa;
  n.qb = qb;
  return "";
}

} // namespace

const network &current() {
  return active;
}
uint32_t current_id() {
  return active_id;
}
const std::string &network_name() {
  return active_name;
}

bool load(const unsigned char *data, size_t size, const std::string &name, std::string *error) {
  auto candidate = std::make_unique<network>();
  std::string problem = parse(data, size, *candidate);
  if (!problem.empty()) {
    if (error) *error = problem;
    return false;
  }
  active = *candidate;
  active_id = ++last_id;
  active_name = name;
  embedded_tried = true;
  return true;
}

bool load_file(const char *path, std::string *error) {
  ready(); // the embedded network is the one kept when this file is refused
  FILE *f = std::fopen(path, "rb");
  if (!f) {
    if (error) *error = std::string("cannot open ") + path;
    return false;
  }
  // One byte more than a network has tells a longer file from one of the right size.
  std::vector<unsigned char> bytes(file_bytes + 1);
  size_t size = std::fread(bytes.data(), 1, bytes.size(), f);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) {
    if (error) *error = std::string("cannot read ") + path;
    return false;
  }
  return load(bytes.data(), size, path, error);
}

bool load_embedded(std::string *error) {
  return load(embedded_data(), embedded_size(), "<embedded>", error);
}

bool load_setting(const std::string &name, std::string *message) {
  std::string error;
  bool embedded = name.empty() || name == "<embedded>";
  if (embedded ? load_embedded(&error) : load_file(name.c_str(), &error)) return true;
  if (message) {
    *message = (embedded ? std::string("<embedded>") : name) + ": " + error + "; ";
    *message += active_id ? "the network in use stays (" + active_name + ")" : "no network in use";
  }
  return false;
}

bool ready() {
  if (!embedded_tried) {
    embedded_tried = true;
    load_embedded(nullptr);
  }
  return active_id != 0;
}

} // namespace nnue
