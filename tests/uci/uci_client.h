// uci_client.h: a small UCI client of the tests' own: it starts the program in UCI mode through
// pipes, sends commands, and reads the program's lines one at a time.
#pragma once

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ui/pipe_session.h"

// What the program answered to one "go": every line before bestmove, the move and the reply
// it expects, and how long the answer took.
struct GoAnswer {
  std::vector<std::string> lines; // the lines before bestmove (info lines and any others)
  std::string best;               // the move of the bestmove line, "" when none came
  std::string ponder;             // its ponder move, "" when none
  long long elapsed_ms = 0;       // from the go line written to the bestmove line read
};

// The time a process has spent waiting for a processor, in ms, from the scheduler's count (0
// where the system gives none): what a busy machine, not the program, took of a move's time.
inline long long runqueue_wait_ms(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
  long long on_cpu = 0, waiting = 0;
  if (!(in >> on_cpu >> waiting)) return 0;
  return waiting / 1000000;
}

// Splits a line into its words.
inline std::vector<std::string> words_of(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

class UciClient {
public:
  UciClient(const std::filesystem::path &folder, const std::vector<std::string> &args = {"uci"},
            int session_seconds = 120)
      : session_(folder, args, session_seconds) {}

  bool started() const { return session_.started(); }
  PipeSession &session() { return session_; }

  // Writes one command line.
  bool send(const std::string &line) { return session_.type(line + "\n"); }

  // Reads the next whole line the program writes (without its line end); false when none comes
  // in time or the program ends.
  bool next_line(std::string *line, int seconds = 30) {
    size_t start = session_.cursor();
    if (session_.wait_for("\n", seconds) == std::string::npos) return false;
    *line = session_.output().substr(start, session_.cursor() - 1 - start);
    return true;
  }

  // Reads lines until one starts with prefix; the lines before it go to skipped. Returns the
  // line, or "" when none comes in time.
  std::string line_starting(const std::string &prefix, std::vector<std::string> *skipped = nullptr,
                            int seconds = 30) {
    std::string line;
    while (next_line(&line, seconds)) {
      if (line.compare(0, prefix.size(), prefix) == 0) return line;
      if (skipped) skipped->push_back(line);
    }
    return "";
  }

  // "uci" to "uciok"; the lines in between go to lines. False when uciok never comes.
  bool handshake(std::vector<std::string> *lines = nullptr) {
    send("uci");
    return !line_starting("uciok", lines).empty();
  }

  // "isready" answered by "readyok"; other lines in between go to skipped.
  bool ready(std::vector<std::string> *skipped = nullptr, int seconds = 30) {
    send("isready");
    return line_starting("readyok", skipped, seconds) == "readyok";
  }

  // Sends a go line and reads the answer up to its bestmove.
  GoAnswer go(const std::string &line, int seconds = 60) {
    auto start = std::chrono::steady_clock::now();
    send(line);
    return answer(start, seconds);
  }

  // Reads lines up to the next bestmove, timed from start.
  GoAnswer answer(std::chrono::steady_clock::time_point start, int seconds = 60) {
    GoAnswer a;
    std::string best = line_starting("bestmove", &a.lines, seconds);
    a.elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - start)
                       .count();
    std::vector<std::string> w = words_of(best);
    if (w.size() >= 2) a.best = w[1];
    if (w.size() >= 4 && w[2] == "ponder") a.ponder = w[3];
    return a;
  }

private:
  PipeSession session_;
};
