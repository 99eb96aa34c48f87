// client_fixture.h: a test with a directory of its own and one UCI client of the program
// started in it; the directory goes when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/tables.h"
#include "uci/uci_client.h"

class UciClientTest : public ::testing::Test {
protected:
  explicit UciClientTest(const char *dir_prefix) : prefix(dir_prefix) {}

  void SetUp() override { dir = fresh_test_dir(prefix); }
  void TearDown() override {
    client.reset(); // the program ends before its directory goes
    std::filesystem::remove_all(dir);
  }

  // Starts the program and shakes hands; the handshake's lines go to lines when asked for.
  UciClient &start(std::vector<std::string> *lines = nullptr) {
    client = std::make_unique<UciClient>(dir);
    EXPECT_TRUE(client->started());
    EXPECT_TRUE(client->handshake(lines));
    return *client;
  }

  std::filesystem::path dir;
  std::unique_ptr<UciClient> client;

private:
  const char *prefix;
};
