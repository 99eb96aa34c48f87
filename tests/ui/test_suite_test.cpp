// test_suite_test.cpp: the "test" command on suites of positions, and the converter that turns
// EPD positions into the suite form.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path suites = fs::path(QUOREL_TEST_DATA) / "suites";
const fs::path converter = fs::path(QUOREL_BINARY).parent_path() / "epd2test";

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder to run the program and the converter in.
class Suite : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("quorel_suite_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a program in the folder with the standard input given; returns its exit status (-1
  // when it did not exit normally) and leaves its standard output in `out` and its error
  // output in `errors`.
  int run(const fs::path &program, const std::string &args, const std::string &input) {
    write_file(dir / "stdin.txt", input);
    std::string command = "cd '" + dir.string() + "' && timeout 300 '" + program.string() + "' " +
                          args + " < stdin.txt > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    out = read_file(dir / "stdout.txt");
    errors = read_file(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::string out, errors;
};

TEST_F(Suite, ConverterWritesProblemsFromEpdRecords) {
  const std::string epd =
      "# a comment, and a blank line\n"
      "\n"
      "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 bm Ra8#; id \"counters; and a semicolon\";\n"
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - bm 0-0 O-O-O; id \"castling\";\r\n"
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 bm exd6 Ke2!; c0 \"no id\";\n"
      "4k3/8/4p3/3p4/8/8/8/3QK3 w - - am Qxd5 Qxd6; id \"avoid\";\n"
      "4k3/8/8/8/8/8/8/4K3 w - - id \"nothing to judge by\";\n"
      "8/8/8/8/8/8/8/8 w - - bm e4; id \"no kings\";\n"
      "4k3/8/8/8/8/8/8/4K2R w K - bm Rh8+; am Kd1; id \"both kinds\";\n"
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 bm e5 c5; id \"start\";\n";
  write_file(dir / "in.epd", epd);
  EXPECT_EQ(run(converter, "in.epd", ""), 1) << errors;
  EXPECT_EQ(out, "title counters; and a semicolon\n"
                 "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w\n"
                 "solution Ra8+\n"
                 "title castling\n"
                 "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq\n"
                 "solution o-o o-o-o\n"
                 "title position 3\n"
                 "setboard 4k3/8/8/3pP3/8/8/8/4K3 w d6\n"
                 "solution ed Ke2\n"
                 "title avoid\n"
                 "setboard 4k3/8/4p3/3p4/8/8/8/3QK3 w\n"
                 "solution Qxd5?\n"
                 "title both kinds\n"
                 "setboard 4k3/8/8/8/8/8/8/4K2R w K\n"
                 "solution Rh8+\n"
                 "title start\n"
                 "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq\n"
                 "solution e5 c5\n"
                 "end\n");
  EXPECT_EQ(errors, "epd2test: line 6: am Qxd6 is no legal move; left out\n"
                    "epd2test: line 7: no bm or am move to judge by; skipped\n"
                    "epd2test: line 8: bad position (each side must have exactly one king); "
                    "skipped\n"
                    "epd2test: line 9: both bm and am given; a test problem has one kind, the bm "
                    "moves are kept\n"
                    "epd2test: 6 problems written, 2 records skipped\n");
  // From the standard input, every record usable: status 0.
  EXPECT_EQ(run(converter, "", "4k3/8/8/3q4/8/2N5/8/4K3 w - - bm Nxd5;\n"), 0) << errors;
  EXPECT_EQ(out, "title position 1\nsetboard 4k3/8/8/3q4/8/2N5/8/4K3 w\nsolution Nxd5\nend\n");
  EXPECT_EQ(run(converter, "missing.epd", ""), 2);
}

TEST_F(Suite, ExampleSuiteIsTheConvertedExampleEpd) {
  std::string quoted = (suites / "example.epd").string();
  quoted.insert(0, 1, '\'');
  quoted += '\'';
  ASSERT_EQ(run(converter, quoted, ""), 0) << errors;
  EXPECT_EQ(out, read_file(suites / "example.txt"));
}

} // namespace
