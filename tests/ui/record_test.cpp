// record_test.cpp: the game record commands on a game file of ten-character records, and
// continuing the last game from the command line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "board/board.h"
#include "make/make.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/same_record.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A game file of its own, the start position and the console as the input for every test.
class Record : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    build_tables();
    allocate_hash_tables();
  }
  void SetUp() override {
    saved_history = history_file;
    saved_log = log_file;
    saved_verbosity = verbosity_level;
    log_file = nullptr;
    history_file = tmpfile();
    input_stream = stdin;
    new_game();
    dir = fresh_test_dir("quorel_record_");
  }
  void TearDown() override {
    if (input_stream != stdin) fclose(input_stream);
    input_stream = stdin;
    if (history_file) fclose(history_file);
    history_file = saved_history;
    log_file = saved_log;
    verbosity_level = saved_verbosity;
    search_depth = 0;
    thinking = pondering = 0;
    new_game();
    fs::remove_all(dir);
  }

  static void new_game() {
    initialize_chess_board(&position[0]);
    wtm = 1;
    move_number = 1;
    ponder_move = 0;
  }

  // Plays moves as the main loop does: each is recorded, made at the root and the turn passes.
  static void play(const std::vector<std::string> &moves) {
    for (const std::string &text : moves) {
      int move = input_move(text.c_str(), 0, wtm, 0);
      ASSERT_NE(move, 0) << text;
      write_game_record(2 * (move_number - 1) + (wtm ? 0 : 1), output_move(move, 0, wtm));
      make_move_root(move, wtm);
      wtm = !wtm;
      if (wtm) move_number++;
    }
  }

  // The position reached by the moves from the start, made without any game file.
  static position_entry position_after(const std::vector<std::string> &moves) {
    position_entry saved = position[0];
    int saved_wtm = wtm, saved_number = move_number;
    FILE *saved_file = history_file;
    history_file = nullptr;
    new_game();
    play(moves);
    position_entry reached = position[0];
    position[0] = saved;
    wtm = saved_wtm;
    move_number = saved_number;
    history_file = saved_file;
    return reached;
  }

  // The whole game file.
  static std::string game_file() {
    std::string bytes;
    fflush(history_file);
    rewind(history_file);
    for (int c; (c = fgetc(history_file)) != EOF;) bytes += static_cast<char>(c);
    return bytes;
  }

  // Runs a command line: its first word goes to option, the rest of the line (and any lines
  // after it) is what follows it on the input stream. Returns the console output.
  std::string command(const std::string &line, int *result = nullptr) {
    size_t end = line.find_first_of(" \n");
    std::string word = line.substr(0, end);
    std::string after = end == std::string::npos ? "\n" : line.substr(end);
    if (after.back() != '\n') after += "\n";
    if (input_stream != stdin) fclose(input_stream);
    input_stream = tmpfile();
    fputs(after.c_str(), input_stream);
    rewind(input_stream);
    CaptureStdout();
    int r = option(word.c_str());
    if (result) *result = r;
    return GetCapturedStdout();
  }

  FILE *saved_history = nullptr, *saved_log = nullptr;
  int saved_verbosity = 9;
  fs::path dir;
};

TEST_F(Record, HistoryListsTheRecordsTwoToALine) {
  play({"e4", "e5", "Nf3"});
  EXPECT_EQ(game_file(), "        e4        e5       Nf3 ");
  EXPECT_EQ(command("history"), "    white       black\n"
                                "  1  e4          e5        \n"
                                "  2  Nf3         ...\n");
  play({"Nc6"});
  EXPECT_EQ(command("history"), "    white       black\n"
                                "  1  e4          e5        \n"
                                "  2  Nf3         Nc6       \n");
  // Records of a longer line that was taken back are not part of the game.
  command("reset 2");
  EXPECT_EQ(command("history"), "    white       black\n"
                                "  1  e4          e5        \n");
}

// Found by the game-file fuzz driver: a record whose word fills all ten characters overran the
// text buffer by one when savegame added the blank after it (caught by the sanitizer build).
TEST_F(Record, SavegameOfARecordThatFillsItsTenCharacters) {
  write_game_record(0, "acceptaxb5");
  wtm = 0;
  EXPECT_EQ(command("savegame"), "[ Quorel vs human ]\n1. acceptaxb5 \n");
}

TEST_F(Record, SavegameWritesTheHeaderAndLinesOfMoves) {
  play({"e4", "e5"});
  EXPECT_EQ(command("savegame"), "[ human vs Quorel ]\n1. e4 e5 \n");
  play({"Nf3"});
  EXPECT_EQ(command("savegame"), "[ Quorel vs human ]\n1. e4 e5 2. Nf3 \n");

  // A longer game: a line ends after the move that takes it past 59 characters.
  play({"Nc6", "Bb5", "a6", "Ba4",  "Nf6", "o-o", "Be7",  "Re1",  "b5",  "Bb3", "d6",  "c3", "o-o",
        "h3",  "Nb8", "d4", "Nbd7", "c4",  "c6",  "cxb5", "axb5", "Nc3", "Bb7", "Bg5", "b4"});
  std::string text = command("savegame");
  EXPECT_EQ(text, "[ human vs Quorel ]\n"
                  "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. o-o Be7 6. Re1 b5 \n"
                  "7. Bb3 d6 8. c3 o-o 9. h3 Nb8 10. d4 Nbd7 11. c4 c6 12. cb ab \n"
                  "13. Nc3 Bb7 14. Bg5 b4 \n");

  // To a file named on the line; the file gets exactly the console text.
  fs::path saved = dir / "saved game.txt";
  EXPECT_EQ(command("savegame   " + saved.string() + "  "), "");
  EXPECT_EQ(read_file(saved), text);
}

TEST_F(Record, SavedGameReadsBackToTheSamePositionAndRecords) {
  std::vector<std::string> moves = {"e4",  "c5",  "Nf3", "d6",  "d4",    "cxd4", "Nxd4",
                                    "Nf6", "Nc3", "a6",  "Be3", "e5",    "Nb3",  "Be6",
                                    "f3",  "Be7", "Qd2", "o-o", "o-o-o", "Nbd7", "g4"};
  play(moves);
  fs::path saved = dir / "game.txt";
  command("savegame " + saved.string());
  std::string records = game_file();
  position_entry reached = position[0];

  // A fresh game, with a game file of its own, reads the text back.
  fclose(history_file);
  history_file = tmpfile();
  new_game();
  std::string out = command("read " + saved.string());
  EXPECT_TRUE(same_record(position[0], reached));
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(move_number, 11);
  EXPECT_EQ(game_file(), records);
  // The moves are echoed, a line after every eighth move of Black.
  EXPECT_EQ(out, "e4 c5 Nf3 d6 d4 cd Nxd4 Nf6 Nc3 a6 Be3 e5 Nb3 Be6 f3 Be7 \n"
                 "Qd2 o-o o-o-o Nbd7 g4 \n");

  // The word form, as "c" uses it, reads the game file itself.
  fs::path game = dir / "game.5";
  write_file(game, records);
  new_game();
  command("read=" + game.string());
  EXPECT_TRUE(same_record(position[0], reached));

  // A file that is not there.
  int result = 1;
  EXPECT_EQ(command("read " + (dir / "missing").string(), &result),
            "file " + (dir / "missing").string() + " does not exist.\n");
  EXPECT_EQ(result, 1) << "handled: the word is not then taken for a move";
}

TEST_F(Record, ReadFromTheConsole) {
  std::string out = command("read\ne4 1. zz e5 Nf6 Nf3 exit\nd4\n");
  EXPECT_EQ(out, "type \"exit\" to terminate.\n"
                 "read.white(1): read.black(1): read.black(1): illegal move.\n"
                 "read.black(1): read.white(2): illegal move.\n"
                 "read.white(2): read.black(2): ");
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5", "Nf3"})));
  EXPECT_EQ(game_file(), "        e4        e5       Nf3 ");
  // The input after "exit" is left for the game.
  char next[16];
  read_word(input_stream, next, sizeof(next));
  EXPECT_STREQ(next, "d4");
}

TEST_F(Record, ResetGoesBackToAMoveWithTheSameSideToMove) {
  struct reset_case {
    std::vector<std::string> game;
    const char *command;
    std::vector<std::string> kept; // the moves of the position reached
    int wtm, move_number;
  } cases[] = {
      {{"e4", "e5"}, "reset 1", {}, 1, 1},
      {{"e4", "e5", "Nf3"}, "reset 1", {"e4"}, 0, 1},
      {{"e4", "e5", "Nf3", "Nc6", "Bb5"}, "reset 2", {"e4", "e5", "Nf3"}, 0, 2},
      {{"e4", "e5", "Nf3", "Nc6"}, "reset=2", {"e4", "e5"}, 1, 2},
  };
  for (const reset_case &c : cases) {
    new_game();
    play(c.game);
    std::string records = game_file();
    EXPECT_EQ(command(c.command), "") << c.command;
    EXPECT_TRUE(same_record(position[0], position_after(c.kept))) << c.command;
    EXPECT_EQ(wtm, c.wtm) << c.command;
    EXPECT_EQ(move_number, c.move_number) << c.command;
    EXPECT_EQ(game_file(), records) << "the game file is kept";
  }
  // The records after the position reached still hold the line taken back, and a later
  // "reset" can go forward along it again.
  command("reset 3");
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5", "Nf3", "Nc6"})));
}

TEST_F(Record, ReplaysCountRepetitionsFromTheStart) {
  // Knights out and back: the position after 1. Nf3 has stood once when the game is replayed.
  struct replay_case {
    const char *command;
  } cases[] = {
      {"reset 3"}, {"review\nn n n n\n"}, {"annotate x"}, {"read\nNf3 Nf6 Ng1 Ng8 exit\n"}};
  for (const replay_case &c : cases) {
    new_game();
    play({"Nf3", "Nf6", "Ng1", "Ng8"});
    command(c.command);
    ASSERT_EQ(wtm, 1) << c.command;
    ASSERT_EQ(move_number, 3) << c.command;
    play({"Nf3"});
    EXPECT_EQ(repetition_draw(1), 0) << c.command << ": the second time";
    play({"Nf6", "Ng1", "Ng8", "Nf3"});
    EXPECT_EQ(repetition_draw(1), 1) << c.command << ": the third time";
  }
}

TEST_F(Record, ResetRefusesMovesBelowOneAndStopsAtABadRecord) {
  play({"e4", "e5", "Nf3"});
  position_entry reached = position[0];
  for (const char *line : {"reset 0", "reset x", "reset -3", "reset"}) {
    EXPECT_EQ(command(line), "usage:  reset <move number>  (1 or more)\n") << line;
    EXPECT_TRUE(same_record(position[0], reached)) << line;
    EXPECT_EQ(wtm, 0);
    EXPECT_EQ(move_number, 2);
  }
  // A record that does not replay ends the command at the position before it.
  write_game_record(1, "Ke2");
  EXPECT_EQ(command("reset 2"), "illegal move.\nERROR!  move Ke2 is illegal\n");
  EXPECT_TRUE(same_record(position[0], position_after({"e4"})));
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(move_number, 1);
  // Beyond the end of the file there are no records.
  fclose(history_file);
  history_file = tmpfile();
  new_game();
  play({"e4"});
  EXPECT_EQ(command("reset 3"), "reset: move 3 is not in the game record.\n");
  EXPECT_TRUE(same_record(position[0], position_after({"e4"})));
}

TEST_F(Record, ForceReplacesTheLastHalfMove) {
  // White to move after Black's reply: Black's move is replaced.
  play({"e4", "e5", "Nf3", "Nc6"});
  // Moves that come from a file are echoed.
  EXPECT_EQ(command("force Nf6"), "Nf6\n");
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5", "Nf3", "Nf6"})));
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(move_number, 3);
  EXPECT_EQ(game_file(), "        e4        e5       Nf3       Nf6 ");

  // Black to move: White's move is replaced; the move may come on the next line.
  play({"d4"});
  EXPECT_EQ(command("force\nNc3"), "Nc3\n");
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5", "Nf3", "Nf6", "Nc3"})));
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(move_number, 3);

  // A move that is not legal leaves the game as it was.
  std::string records = game_file();
  position_entry reached = position[0];
  EXPECT_EQ(command("force Ke3"), "illegal move.\n");
  EXPECT_TRUE(same_record(position[0], reached));
  EXPECT_EQ(wtm, 0);
  EXPECT_EQ(move_number, 3);
  EXPECT_EQ(game_file(), records);

  // Nothing to replace at the start of a game; the move given is consumed.
  new_game();
  EXPECT_EQ(command("force e4"), "no move to replace.\n");
  EXPECT_TRUE(same_record(position[0], position_after({})));
  EXPECT_EQ(wtm, 1);

  // In ICS mode "force" is force mode and nothing else.
  ics = 1;
  command("force");
  EXPECT_EQ(force, 1);
  ics = force = 0;
}

TEST_F(Record, BusyCommandsWaitForTheSearch) {
  play({"e4", "e5"});
  std::string records = game_file();
  thinking = 1;
  for (const char *line : {"read", "reset 1", "force d5", "review"}) {
    int result = 0;
    EXPECT_EQ(command(line, &result), "") << line;
    EXPECT_EQ(result, 2) << line;
  }
  thinking = 0;
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5"})));
  EXPECT_EQ(game_file(), records);
}

TEST_F(Record, ReviewShowsEveryMoveUntilQ) {
  play({"e4", "e5", "Nf3", "Nc6"});
  auto count = [](const std::string &text, const std::string &part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
    return n;
  };
  std::string out = command("review\nn n n n\n");
  EXPECT_EQ(count(out, "positive evaluation is good for white.\n"), 4u);
  EXPECT_EQ(count(out, "display root moves (y/n)?"), 4u);
  EXPECT_EQ(count(out, "total evaluation............"), 4u);
  EXPECT_EQ(count(out, "piece evaluation"), 0u);
  EXPECT_EQ(count(out, "    1  | R |"), 4u) << "a board after every move";
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5", "Nf3", "Nc6"})));

  // "q" ends the review; the game is where it was before, its later moves kept.
  out = command("review\nn q n\n");
  EXPECT_EQ(count(out, "positive evaluation is good for white.\n"), 2u);
  EXPECT_TRUE(same_record(position[0], position_after({"e4", "e5", "Nf3", "Nc6"})));
  EXPECT_EQ(wtm, 1);
  EXPECT_EQ(move_number, 3);
}

TEST_F(Record, AnnotateSearchesBeforeTheChosenMoves) {
  // Fourteen moves of each side; White is to move at move 15.
  const std::vector<std::string> game = {"e4",  "e5",   "Nf3",  "Nc6", "Bb5", "a6",   "Ba4",
                                         "Nf6", "o-o",  "Be7",  "Re1", "b5",  "Bb3",  "d6",
                                         "c3",  "o-o",  "h3",   "Nb8", "d4",  "Nbd7", "c4",
                                         "c6",  "cxb5", "axb5", "Nc3", "Bb7", "Bg5",  "b4"};
  struct annotate_case {
    const char *command;
    std::vector<std::string> searched; // the moves searched before, as "white(n)"/"black(n)"
    size_t replayed;                   // half-moves replayed
  } cases[] = {
      {"annotate b 10-12", {"black(10)", "black(11)", "black(12)"}, 24},
      {"annotate w 13", {"white(13)", "white(14)"}, 28}, // to the end of the record
      {"annotate bw 2-3", {"white(2)", "black(2)", "white(3)", "black(3)"}, 6},
      {"annotate b 20-25", {}, 28}, // beyond the record: nothing searched
      {"annotate=b",
       {"black(1)", "black(2)", "black(3)", "black(4)", "black(5)", "black(6)", "black(7)",
        "black(8)", "black(9)", "black(10)", "black(11)", "black(12)", "black(13)", "black(14)"},
       28},
  };
  search_depth = 2;
  const std::string header = "              depth   time  value    variation\n";
  for (const annotate_case &c : cases) {
    new_game();
    play(game);
    std::string records = game_file();
    std::string out = command(c.command);
    // Each move of the replay has its line; a search before it shows its header first.
    std::vector<std::string> shown, searched;
    bool search_seen = false;
    for (size_t at = 0; at < out.size();) {
      size_t end = out.find('\n', at);
      std::string line = out.substr(at, end == std::string::npos ? end : end + 1 - at);
      at = end == std::string::npos ? out.size() : end + 1;
      if (line == header) search_seen = true;
      size_t colon = line.find("): ");
      if ((line.rfind("white(", 0) == 0 || line.rfind("black(", 0) == 0) &&
          colon != std::string::npos) {
        std::string name = line.substr(0, colon + 1);
        shown.push_back(line);
        if (search_seen) searched.push_back(name);
        search_seen = false;
      }
    }
    EXPECT_EQ(searched, c.searched) << c.command;
    ASSERT_EQ(shown.size(), c.replayed) << c.command << "\n" << out;
    for (size_t i = 0; i < shown.size(); i++) {
      // The text of each line is the record of that half-move.
      char text[16];
      read_game_record(static_cast<int>(i), text, sizeof(text));
      EXPECT_EQ(shown[i], std::string(i % 2 ? "black(" : "white(") + std::to_string(i / 2 + 1) +
                              "): " + text + "\n")
          << c.command;
    }
    // However far it replays, the game is then where it was before.
    EXPECT_TRUE(same_record(position[0], position_after(game))) << c.command;
    EXPECT_EQ(wtm, 1) << c.command;
    EXPECT_EQ(move_number, 15) << c.command;
    EXPECT_EQ(game_file(), records) << "the game file is kept";
  }
  // A record that does not replay ends the command.
  new_game();
  play({"e4", "e5", "Nf3"});
  write_game_record(1, "Ke2");
  EXPECT_EQ(command("annotate w 5"), "white(1): e4\nillegal move (Ke2) from history, aborting\n");
  EXPECT_TRUE(same_record(position[0], position_after({"e4"})));
}

TEST_F(Record, SavegameNeverDestroysAFile) {
  play({"e4", "e5"});
  // The game's own files are refused.
  fclose(history_file);
  fs::path game = dir / "game.7";
  history_file = fopen(game.c_str(), "w+");
  play({"Nf3"});
  std::string records = read_file(game);
  EXPECT_EQ(command("savegame " + game.string()),
            game.string() + " is in use by this game; not written.\n");
  EXPECT_EQ(read_file(game), records);
  // A file that cannot be written: the word is handled, not then taken for a move.
  int result = 0;
  fs::path nowhere = dir / "no such folder" / "x";
  EXPECT_EQ(command("savegame " + nowhere.string(), &result),
            "unable to open " + nowhere.string() + " for write.\n");
  EXPECT_EQ(result, 1);
}

// The program itself, run in a fresh folder, continuing the last game with "c".
class Continue : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fresh_test_dir("quorel_continue_");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program with the arguments and standard input; returns its console output.
  std::string run(const std::string &args, const std::string &input) {
    write_file(dir / "stdin.txt", input);
    std::string command = "cd '" + dir.string() + "' && timeout 120 '" QUOREL_BINARY "' " + args +
                          " < stdin.txt > stdout.txt 2>&1";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return read_file(dir / "stdout.txt");
  }
  // The program replies to the moves typed; a fixed shallow depth keeps its replies quick.
  const std::string quick = "sd=2";
  fs::path dir;
};

TEST_F(Continue, RecordSessionTranscript) {
  // Moves read, listed, saved, replaced, taken back, read back and reviewed: the console text,
  // the log and the game file are compared with the transcripts (rewritten instead when
  // QUOREL_UPDATE_TRANSCRIPTS is set).
  const fs::path transcripts = fs::path(QUOREL_TEST_DATA) / ".." / "ui" / "transcripts";
  std::string console = run("", read_file(transcripts / "record_session.in"));
  std::string log = read_file(dir / "log.1"), game = read_file(dir / "game.1");
  if (std::getenv("QUOREL_UPDATE_TRANSCRIPTS")) {
    write_file(transcripts / "record_session.out", console);
    write_file(transcripts / "record_session.log", log);
    write_file(transcripts / "record_session.game", game);
    return;
  }
  EXPECT_EQ(console, read_file(transcripts / "record_session.out"));
  EXPECT_EQ(log, read_file(transcripts / "record_session.log"));
  EXPECT_EQ(game, read_file(transcripts / "record_session.game"));
  EXPECT_EQ(read_file(dir / "saved.txt"), "[ human vs Quorel ]\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 \n");
}

TEST_F(Continue, ReplaysTheLastGameAndAppendsToItsLog) {
  for (int i = 1; i <= 4; i++) write_file(dir / ("log." + std::to_string(i)), "old log\n");
  write_file(dir / "game.3", "        d4 ");
  write_file(dir / "log.4", "old log 4, its last line unfinished");
  write_file(dir / "game.4", "        e4        e5       Nf3 ");
  // A game file without its log does not count as a game to continue.
  write_file(dir / "game.5", "        c4 ");
  std::string out = run("c hash=10", "history\nend\n");
  // The replay comes before the banner and the command-line words after it.
  EXPECT_EQ(out.rfind("e4 e5 Nf3 \n", 0), 0u) << out;
  EXPECT_NE(out.find("hash table memory = 21504 64-bit words.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("black(2):     white       black\n"
                     "  1  e4          e5        \n"
                     "  2  Nf3         ...\n"),
            std::string::npos)
      << out;
  std::string log = read_file(dir / "log.4");
  EXPECT_EQ(log.rfind("old log 4, its last line unfinished\nhash table memory", 0), 0u) << log;
  EXPECT_NE(log.find("black(2): history\n"), std::string::npos) << log;
  EXPECT_EQ(read_file(dir / "game.4"), "        e4        e5       Nf3 ");
  for (int i = 1; i <= 3; i++)
    EXPECT_EQ(read_file(dir / ("log." + std::to_string(i))), "old log\n");
  EXPECT_EQ(read_file(dir / "game.3"), "        d4 ");
  EXPECT_EQ(read_file(dir / "game.5"), "        c4 ");
  EXPECT_FALSE(fs::exists(dir / "log.5"));
}

TEST_F(Continue, WithNothingToContinueStartsAFreshGame) {
  std::string out = run("c " + quick, "e4\nend\n");
  EXPECT_EQ(out.rfind("\nsorry.  nothing to continue.\n\nsearch depth set to 2.\n"
                      "Quorel Chess for DOS",
                      0),
            0u)
      << out;
  // The new game is log.1 and game.1: e4 and the program's reply.
  std::string game = read_file(dir / "game.1");
  EXPECT_EQ(game.size(), 21u) << game;
  EXPECT_EQ(game.rfind("        e4", 0), 0u) << game;
  EXPECT_NE(read_file(dir / "log.1").find("white(1): e4\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "log.2"));

  // A lone game file is no game to continue, and it stays as it is.
  fs::remove_all(dir);
  fs::create_directories(dir);
  write_file(dir / "game.1", "        c4 ");
  out = run("c", "end\n");
  EXPECT_NE(out.find("\nsorry.  nothing to continue.\n\n"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "game.1"), "        c4 ");
  EXPECT_TRUE(fs::exists(dir / "log.2"));

  // Nor a log whose game file is gone: the log stays, the new game takes the next number.
  fs::remove_all(dir);
  fs::create_directories(dir);
  write_file(dir / "log.1", "old log\n");
  out = run("c", "end\n");
  EXPECT_NE(out.find("\nsorry.  nothing to continue.\n\n"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "log.1"), "old log\n");
  EXPECT_FALSE(fs::exists(dir / "game.1"));
  EXPECT_TRUE(fs::exists(dir / "log.2"));
}

TEST_F(Continue, TheContinuedGameGoesOnInItsFiles) {
  write_file(dir / "log.1", "old log\n");
  write_file(dir / "game.1", "        e4        e5 ");
  std::string out = run("c " + quick, "Nf3\nend\n");
  // Nf3 and the program's reply as Black follow the two moves read back.
  std::string game = read_file(dir / "game.1");
  EXPECT_EQ(game.size(), 41u) << game;
  EXPECT_EQ(game.rfind("        e4        e5       Nf3", 0), 0u) << game;
  std::string reply = game.substr(30, 10);
  reply.erase(0, reply.find_first_not_of(' '));
  EXPECT_NE(out.find("black(2): " + reply), std::string::npos) << out;
  std::string log = read_file(dir / "log.1");
  EXPECT_EQ(log.rfind("old log\n", 0), 0u);
  EXPECT_NE(log.find("white(2): Nf3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("black(2): " + reply + "\n"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir / "log.2"));
}

} // namespace
