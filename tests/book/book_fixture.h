// book_fixture.h: a book test runs in a folder of its own, with no book file open, the book's
// choice not random and the console quiet; all is put back when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "book/book.h"
#include "book/polyglot.h"
#include "io/input.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/ui.h"

// A file's bytes ("" when it cannot be read), and a file made of bytes.
inline std::string read_bytes(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_bytes(const std::filesystem::path &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class BookFolderTest : public ::testing::Test {
protected:
  explicit BookFolderTest(const char *dir_prefix) : prefix(dir_prefix) {}

  static void SetUpTestSuite() {
    build_tables();
    allocate_hash_tables();
  }
  void SetUp() override {
    saved_dir = std::filesystem::current_path();
    dir = fresh_test_dir(prefix);
    std::filesystem::current_path(dir);
    close_book();
    book_random = 0;
    verbosity_level = 0;
    trace_level = 0;
    move_number = 1;
    initialize_hash_tables();
  }
  void TearDown() override {
    close_book();
    book_random = 3;
    verbosity_level = 9;
    std::filesystem::current_path(saved_dir);
    std::filesystem::remove_all(dir);
  }

  // Runs one console "book" command with the rest of its words (and any text it reads) as
  // input; returns what it printed.
  static std::string book_command(const std::string &words) {
    FILE *in = tmpfile();
    fputs(words.c_str(), in);
    rewind(in);
    FILE *saved = input_stream;
    input_stream = in;
    ::testing::internal::CaptureStdout();
    book_up();
    std::string printed = ::testing::internal::GetCapturedStdout();
    input_stream = saved;
    fclose(in);
    return printed;
  }

  std::filesystem::path saved_dir, dir;

private:
  static void close_book() {
    if (book_file) fclose(book_file);
    book_file = nullptr;
    book_file_size = 0;
    polyglot_entries = 0;
  }

  const char *prefix;
};
