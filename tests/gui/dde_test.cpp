#include "ide/gui/dde_client.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

class GuiDde : public ::testing::Test {
 protected:
  void SetUp() override { fake_window::Reset(); }
};

TEST_F(GuiDde, ConnectsOnceTheServerRunsAndAgainAfterADisconnect) {
  GwDdeClient client("Editor", "System");
  EXPECT_FALSE(client.Execute("[open]", 1000));
  EXPECT_FALSE(client.IsConnected());
  fake_window::StartDdeServer("Editor", "System");
  EXPECT_TRUE(client.Execute("[open(\"a.c\")]", 1000));
  EXPECT_TRUE(client.IsConnected());
  fake_window::DisconnectDdeServer("Editor");
  EXPECT_FALSE(client.IsConnected());
  EXPECT_TRUE(client.Execute("[line 3]", 1000));
  EXPECT_EQ(fake_window::DdeCommands("Editor"), (std::vector<std::string>{"[open(\"a.c\")]", "[line 3]"}));
  fake_window::StopDdeServer("Editor");
  EXPECT_FALSE(client.Execute("[x]", 1000));
}

TEST_F(GuiDde, WrongTopicFindsNoServer) {
  fake_window::StartDdeServer("Editor", "System");
  GwDdeClient client("Editor", "Other");
  EXPECT_FALSE(client.Connect());
}

TEST_F(GuiDde, LastClientEndsTheInstance) {
  fake_window::StartDdeServer("Editor", "System");
  const std::size_t strings = fake_window::DdeStringHandleCount();
  {
    auto first = std::make_unique<GwDdeClient>("Editor", "System");
    GwDdeClient second("Editor", "System");
    EXPECT_TRUE(fake_window::DdeInitialized());
    EXPECT_TRUE(first->Execute("a", 10));
    EXPECT_TRUE(second.Execute("b", 10));
    first.reset();
    EXPECT_TRUE(fake_window::DdeInitialized());
    EXPECT_TRUE(second.Execute("c", 10));
  }
  EXPECT_FALSE(fake_window::DdeInitialized());
  EXPECT_EQ(fake_window::DdeStringHandleCount(), strings);
  GwDdeClient again("Editor", "System");
  EXPECT_TRUE(fake_window::DdeInitialized());
  EXPECT_TRUE(again.Execute("d", 10));
}

}  // namespace
