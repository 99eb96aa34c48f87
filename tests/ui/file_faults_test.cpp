// file_faults_test.cpp: the console's files when the disk refuses them: a full device, a file
// size limit, a folder that cannot be written; and Ctrl-C at the console and under the protocols.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "book/book.h"
#include "make/make.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/pipe_session.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;
constexpr size_t npos = std::string::npos;

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

int count(const std::string &text, const std::string &what) {
  int n = 0;
  for (size_t at = text.find(what); at != npos; at = text.find(what, at + what.size())) n++;
  return n;
}

// The names in a folder that the program made for a file it was replacing.
std::vector<std::string> left_over_files(const fs::path &dir) {
  std::vector<std::string> names;
  for (const auto &entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind(".quorel-", 0) == 0)
      names.push_back(entry.path().filename().string());
  return names;
}

// Files of this process may grow to at most limit bytes while one lives: a write past it fails
// with EFBIG, a partial write first when it straddles the limit, as on a disk that fills. The
// signal the kernel also sends is ignored meanwhile.
class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
    saved_signal_ = signal(SIGXFSZ, SIG_IGN);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_signal_);
  }

private:
  rlimit saved_;
  void (*saved_signal_)(int);
};

// The record commands in this process, on a game file that can be made to fail.
class GameFileFaults : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    build_tables();
    allocate_hash_tables();
  }
  void SetUp() override {
    saved_history = history_file;
    saved_log = log_file;
    log_file = nullptr;
    history_file = nullptr;
    input_stream = stdin;
    dir = fresh_test_dir("quorel_file_faults_");
    new_game();
  }
  void TearDown() override {
    if (input_stream != stdin) fclose(input_stream);
    input_stream = stdin;
    if (history_file) fclose(history_file);
    history_file = saved_history;
    log_file = saved_log;
    new_game();
    fs::remove_all(dir);
  }

  // A new game whose game file is file: it starts empty.
  static void new_game(FILE *file = nullptr) {
    if (file) history_file = file;
    initialize_chess_board(&position[0]);
    wtm = 1;
    move_number = 1;
    ponder_move = 0;
    record_usual_start();
    restart_repetition_list(1);
  }

  // Plays moves as the main loop does: each is recorded, made at the root and the turn passes.
  static void play(const std::vector<std::string> &moves) {
    for (const std::string &text : moves) {
      int move = input_move(text.c_str(), 0, wtm, 0);
      ASSERT_NE(move, 0) << text;
      write_game_record(next_half_move(), output_move(move, 0, wtm));
      make_move_root(move, wtm);
      wtm = !wtm;
      if (wtm) move_number++;
    }
  }

  // Runs a command line as the console does; returns its console output.
  std::string command(const std::string &line) {
    size_t end = line.find_first_of(" \n");
    std::string word = line.substr(0, end);
    std::string after = end == npos ? "\n" : line.substr(end);
    if (after.back() != '\n') after += "\n";
    if (input_stream != stdin) fclose(input_stream);
    input_stream = tmpfile();
    fputs(after.c_str(), input_stream);
    rewind(input_stream);
    CaptureStdout();
    option(word.c_str());
    return GetCapturedStdout();
  }

  FILE *saved_history = nullptr, *saved_log = nullptr;
  fs::path dir;
};

const std::vector<std::string> ruy_lopez = {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"};
const std::string ruy_lopez_history = "    white       black\n"
                                      "  1  e4          e5        \n"
                                      "  2  Nf3         Nc6       \n"
                                      "  3  Bb5         a6        \n"
                                      "  4  Ba4         Nf6       \n";
const std::string ruy_lopez_text = "[ human vs Quorel ]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 \n";

// The NUL bytes of a full disk: a game file whose writes were lost was cut at the game's end,
// and the cut lengthened it with zeros. A cut never lengthens the file.
TEST_F(GameFileFaults, TheCutAtTheGamesEndNeverLengthensTheFile) {
  fs::path game = dir / "game.1";
  new_game(fopen(game.c_str(), "w+"));
  play({"e4", "e5", "Nf3"});
  // The file has lost the records of the moves after these, as a full disk loses them.
  ASSERT_EQ(ftruncate(fileno(history_file), 21), 0);
  play({"Nc6", "Bb5"});
  ASSERT_EQ(ftruncate(fileno(history_file), 21), 0);
  finish_game_file();
  fflush(history_file);
  EXPECT_EQ(read_file(game), "        e4        e5 ");
}

// A device that takes nothing: one message, the game goes on, and the records come from memory.
TEST_F(GameFileFaults, AFullDeviceIsToldOnceAndTheGameGoesOnFromMemory) {
  FILE *full = fopen("/dev/full", "r+");
  if (!full) GTEST_SKIP() << "no /dev/full";
  new_game(full);
  CaptureStdout();
  play(ruy_lopez);
  std::string told = GetCapturedStdout();
  EXPECT_EQ(told, "game file: no space left on device; moves are no longer recorded.\n");

  EXPECT_EQ(command("history"), ruy_lopez_history);
  EXPECT_EQ(command("savegame"), ruy_lopez_text);
  fs::path saved = dir / "saved.txt";
  EXPECT_EQ(command("savegame " + saved.string()), "");
  EXPECT_EQ(read_file(saved), ruy_lopez_text);
  // Taking moves back replays the game in memory.
  command("undo");
  EXPECT_EQ(move_number, 4);
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(command("history"), ruy_lopez_history.substr(0, ruy_lopez_history.rfind("Nf6")) +
                                    "...\n");
}

// A game without any game file at all keeps its records in memory.
TEST_F(GameFileFaults, WithoutAGameFileTheRecordsAreKeptInMemory) {
  play(ruy_lopez);
  EXPECT_EQ(command("history"), ruy_lopez_history);
  EXPECT_EQ(command("savegame"), ruy_lopez_text);
  // A saved game that the device does not take is told of.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(command("savegame /dev/full"),
              "/dev/full: no space left on device; the game is not saved and the file is left "
              "as it was.\n");
  }
}

// The program itself in a folder of its own.
class ConsoleFiles : public ::testing::Test {
protected:
  void SetUp() override { dir = fresh_test_dir("quorel_console_files_"); }
  void TearDown() override {
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    for (const auto &entry : fs::recursive_directory_iterator(dir))
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir);
  }
  // Runs the program in the folder with the input typed, its files limited to limit bytes;
  // returns its output. It must end by itself, with status 0.
  std::string run_limited(rlim_t limit, const std::string &input) {
    std::unique_ptr<PipeSession> session;
    {
      FileSizeLimit lowered(limit);
      session = std::make_unique<PipeSession>(dir, std::vector<std::string>{});
    }
    EXPECT_TRUE(session->started());
    session->type(input);
    EXPECT_EQ(session->finish(), 0) << session->tail();
    return session->output();
  }

  fs::path dir;
};

// A disk that fills during the game (here a file size limit, which fails writes as a full disk
// does, partial writes included): each file's failure is told once, the game file keeps whole
// records, and the game goes on and is listed and saved from memory.
TEST_F(ConsoleFiles, AFillingDiskIsToldAndTheGameGoesOn) {
  std::string moves = "read\n";
  for (const std::string &move : ruy_lopez) moves += move + " ";
  moves += "exit\n";
  std::string out = run_limited(45, moves + "history\nsavegame\nend\n");
  EXPECT_EQ(count(out, "log file log.1: file too large; the game is no longer logged.\n"), 1) << out;
  EXPECT_EQ(count(out, "game file game.1: file too large; moves are no longer recorded.\n"), 1) << out;
  EXPECT_NE(out.find(ruy_lopez_history), npos) << out;
  EXPECT_NE(out.find(ruy_lopez_text), npos) << out;
  EXPECT_NE(out.find("execution complete."), npos) << out;
  // Four records of eleven bytes reach 44; the fifth would pass the limit and is not there even
  // in part.
  EXPECT_EQ(read_file(dir / "game.1"), "        e4        e5       Nf3       Nc6 ");
  std::string log = read_file(dir / "log.1");
  EXPECT_LE(log.size(), 45u);
  EXPECT_EQ(log.find('\0'), npos);
}

// A saved game or a book that cannot be written whole leaves the file of that name as it was
// and no part of the new one.
TEST_F(ConsoleFiles, ASavedGameOrBookIsWrittenWholeOrNotAtAll) {
  write_file(dir / "old.txt", "an older game\n");
  write_file(dir / "book.bin", "an older book");
  std::string moves = "read\n";
  for (const std::string &move : ruy_lopez) moves += move + " ";
  moves += "exit\n";
  std::string out = run_limited(45, moves +
                                        "savegame old.txt\nsavegame new.txt\nsavegame new.pgn\n"
                                        "book create\n1\n[a] e4 e5\nend\nend\n");
  EXPECT_NE(out.find("old.txt: file too large; the game is not saved and the file is left as it "
                     "was.\n"),
            npos)
      << out;
  EXPECT_EQ(read_file(dir / "old.txt"), "an older game\n");
  for (const char *name : {"new.txt", "new.pgn"}) {
    EXPECT_NE(out.find(std::string(name) + ": file too large; the game is not saved.\n"), npos)
        << out;
    EXPECT_FALSE(fs::exists(dir / name)) << name;
  }
  EXPECT_NE(out.find("book.bin could not be written (file too large); it is left as it was.\n"),
            npos)
      << out;
  EXPECT_EQ(read_file(dir / "book.bin"), "an older book");
  EXPECT_EQ(left_over_files(dir), std::vector<std::string>{});
}

// A folder where the log and the game file cannot be made: it is said once at the start, with
// the reason, and history and savegame work from the game in memory.
TEST_F(ConsoleFiles, AFolderThatCannotBeWrittenIsToldAtTheStart) {
  struct Case {
    const char *name;
    bool needs_non_root;
    std::string reason;
  } cases[] = {
      // The folder has been removed while the program was started in it: no file can be made
      // there, for root too.
      {"removed", false, "no such file or directory"},
      // Without write permission (root may write anyway).
      {"read-only", true, "permission denied"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && geteuid() == 0) continue;
    fs::path folder = dir / c.name, saved = dir / (std::string(c.name) + ".txt");
    fs::create_directory(folder);
    write_file(dir / "in.txt", "read\ne4 e5 Nf3 exit\nhistory\nsavegame " + saved.string() + "\nnew\nend\n");
    std::string enter = "cd '" + folder.string() + "' && ";
    if (c.needs_non_root)
      fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    else
      enter += "rmdir '" + folder.string() + "' && ";
    std::string command = enter + "'" QUOREL_BINARY "' < '" + (dir / "in.txt").string() + "' > '" +
                          (dir / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::string out = read_file(dir / "out.txt");
    EXPECT_EQ(out.rfind("cannot write log.1 or game.1 here: " + c.reason +
                            "; the game is not recorded on disk (history and savegame work from "
                            "memory).\n",
                        0),
              0u)
        << out;
    EXPECT_EQ(count(out, "cannot write"), 1) << out; // "new" says it no more
    EXPECT_NE(out.find("    white       black\n"
                       "  1  e4          e5        \n"
                       "  2  Nf3         ...\n"),
              npos)
        << out;
    EXPECT_EQ(read_file(saved), "[ Quorel vs human ]\n1. e4 e5 2. Nf3 \n");
  }
}

// The search the program is in when Ctrl-C comes.
const std::string search_header = "              depth   time  value    variation\n";

// Ctrl-C at the console: the first stops the search, whose move is played and recorded; at the
// prompt one says how to end; a second within a second ends the program, its files closed.
TEST_F(ConsoleFiles, CtrlCStopsTheSearchAndTwiceEndsTheProgram) {
  PipeSession session(dir, {});
  ASSERT_TRUE(session.started());
  session.type("ponder off\nst 120\ne4\n");
  ASSERT_SEES(session, search_header);
  kill(session.pid(), SIGINT);
  // The move comes long before the two minutes.
  ASSERT_SEES(session, "black(1): ");
  std::string reply = session.rest_of_line(20);
  ASSERT_SEES(session, "white(2): ");
  // Alone, at the prompt, it only says how to end: more than a second after the first.
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  kill(session.pid(), SIGINT);
  ASSERT_SEES(session, "(Ctrl-C again within a second ends the program.)\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  kill(session.pid(), SIGINT);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  kill(session.pid(), SIGINT);
  ASSERT_SEES(session, "execution complete.\n");
  EXPECT_EQ(session.finish(), 0);
  EXPECT_NE(read_file(dir / "log.1").find("execution complete.\n"), npos);
  std::string records = read_file(dir / "game.1");
  EXPECT_EQ(records.substr(0, 10), "        e4");
  EXPECT_EQ(records.size(), 21u) << records;
  EXPECT_NE(records.find(reply.substr(reply.find_first_not_of(' '))), npos) << reply;
}

// Under the protocols Ctrl-C is ignored, as their GUIs expect: the program goes on answering.
TEST_F(ConsoleFiles, TheProtocolsIgnoreCtrlC) {
  struct Case {
    const char *name;
    std::string start, started, after, answer;
  } cases[] = {
      {"uci", "uci\n", "uciok\n", "isready\n", "readyok\n"},
      {"uci from the console", "ponder off\nuci\n", "uciok\n", "isready\n", "readyok\n"},
      {"uci searching", "uci\nisready\ngo infinite\n", "readyok\n", "stop\n", "bestmove "},
      {"xboard", "xboard\nprotover 2\n", "done=1", "ping 7\n", "pong 7\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PipeSession session(dir, {});
    ASSERT_TRUE(session.started());
    session.type(c.start);
    ASSERT_SEES(session, c.started);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(session.pid(), SIGINT);
    kill(session.pid(), SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    session.type(c.after);
    ASSERT_SEES(session, c.answer);
    session.type("quit\n");
    EXPECT_EQ(session.finish(), 0);
  }
}

} // namespace
