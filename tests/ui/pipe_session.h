// pipe_session.h: the program run in a folder with pipes on its standard input and output, so
// that a test can type words at chosen moments and wait for the answers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// One run of the program. Every wait has a limit, and so has the whole session: a program that
// hangs makes the wait fail, and the program is killed when the session goes.
class PipeSession {
public:
  using clock = std::chrono::steady_clock;

  // Starts the program in folder with the given command-line words.
  PipeSession(const std::filesystem::path &folder, const std::vector<std::string> &args,
              int session_seconds = 60)
      : end_of_session_(clock::now() + std::chrono::seconds(session_seconds)) {
    // A write to a program that has ended must fail, not kill the test.
    signal(SIGPIPE, SIG_IGN);
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0) return;
    if (pipe2(from_child, O_CLOEXEC) != 0) {
      close(to_child[0]);
      close(to_child[1]);
      return;
    }
    std::vector<std::string> words = {QUOREL_BINARY};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::string where = folder.string();
    pid_ = fork();
    if (pid_ == 0) {
      // The child: its standard input reads the first pipe, its output goes to the second.
      if (chdir(where.c_str()) != 0) _exit(126);
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      dup2(from_child[1], 2);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    to_child_ = to_child[1];
    from_child_ = from_child[0];
    if (pid_ < 0) {
      close(to_child_);
      close(from_child_);
      to_child_ = from_child_ = -1;
    }
  }

  PipeSession(const PipeSession &) = delete;
  PipeSession &operator=(const PipeSession &) = delete;

  // Kills the program if it is still running, and reaps it.
  ~PipeSession() {
    if (to_child_ >= 0) close(to_child_);
    if (from_child_ >= 0) close(from_child_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Tells whether the program was started.
  bool started() const { return pid_ > 0; }

  // The program's process id, or -1.
  pid_t pid() const { return pid_; }

  // Writes text to the program's standard input in one write call, so that several lines
  // arrive together. Returns false when not all of it could be written.
  bool type(const std::string &text) {
    if (to_child_ < 0) return false;
    return write(to_child_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }

  // Waits until the output after the cursor contains text. Returns where it starts and moves
  // the cursor past it; returns npos when the program ends or the time runs out first.
  size_t wait_for(const std::string &text, int seconds = 30) {
    size_t found = std::string::npos;
    wait_for_any({text}, seconds, &found);
    return found;
  }

  // Waits until the output after the cursor contains one of texts and returns the index of
  // the one that comes first (the cursor moves past it, *where receives its start), or -1
  // when the program ends or the time runs out first.
  int wait_for_any(const std::vector<std::string> &texts, int seconds = 30,
                   size_t *where = nullptr) {
    clock::time_point deadline = limit(seconds);
    while (true) {
      int best = -1;
      size_t best_at = std::string::npos;
      for (size_t i = 0; i < texts.size(); i++) {
        size_t at = out_.find(texts[i], cursor_);
        if (at < best_at) {
          best_at = at;
          best = static_cast<int>(i);
        }
      }
      if (best >= 0) {
        cursor_ = best_at + texts[best].size();
        if (where) *where = best_at;
        return best;
      }
      if (!read_some(deadline)) return -1;
    }
  }

  // Waits for the rest of the line the cursor is in and returns it without its line end; the
  // cursor moves past the line end. Returns what there is when the line never ends.
  std::string rest_of_line(int seconds = 30) {
    size_t start = cursor_;
    if (wait_for("\n", seconds) == std::string::npos) return out_.substr(start);
    return out_.substr(start, cursor_ - 1 - start);
  }

  // Closes the program's standard input and waits for it to end. Returns its exit status,
  // or -1 when it did not exit normally or in time (it is then killed).
  int finish(int seconds = 30) {
    if (to_child_ >= 0) close(to_child_);
    to_child_ = -1;
    clock::time_point deadline = limit(seconds);
    while (read_some(deadline)) {
    }
    if (!ended_ || pid_ <= 0) return -1;
    // The output has ended; the program itself follows at once.
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (clock::now() > deadline) return -1;
      usleep(10000);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Everything the program has written so far.
  const std::string &output() const { return out_; }

  // Where the next wait starts looking.
  size_t cursor() const { return cursor_; }

  // The last lines of the output, for failure messages.
  std::string tail(size_t size = 3000) const {
    return out_.size() > size ? "..." + out_.substr(out_.size() - size) : out_;
  }

private:
  // The earlier of now + seconds and the end of the session.
  clock::time_point limit(int seconds) const {
    return std::min(clock::now() + std::chrono::seconds(seconds), end_of_session_);
  }

  // Reads what the program has written, waiting for it until deadline. Returns false at the
  // end of its output or when the time is up.
  bool read_some(clock::time_point deadline) {
    if (from_child_ < 0 || ended_) return false;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) return false;
    pollfd request = {from_child_, POLLIN, 0};
    int ready = poll(&request, 1, static_cast<int>(left.count()));
    if (ready < 0) return errno == EINTR;
    if (ready == 0) return false;
    char buffer[4096];
    ssize_t got = read(from_child_, buffer, sizeof(buffer));
    if (got < 0) return errno == EINTR;
    if (got == 0) {
      ended_ = true;
      return false;
    }
    out_.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t pid_ = -1;                   // the program, or -1 when it is not running
  int to_child_ = -1;                // writing end of its standard input
  int from_child_ = -1;              // reading end of its output (standard output and errors)
  std::string out_;                  // everything it has written so far
  size_t cursor_ = 0;                // where the next wait starts looking in out_
  bool ended_ = false;               // its output has ended
  clock::time_point end_of_session_; // no wait goes past this
};

// Waits with the session's own limit and fails the test when the text never comes.
#define ASSERT_SEES(session, text)                                                                 \
  ASSERT_NE((session).wait_for(text), std::string::npos)                                          \
      << "waiting for \"" << (text) << "\" in:\n"                                                  \
      << (session).tail()
