#include "ide/plugin/value_holders.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "ide/plugin/behaviours.h"
#include "tests/ide_plugin/fake_configuration.h"

namespace {

std::unique_ptr<COHOptionValueHolder> holder_for(FakeConfiguration& config, COHOptionDescriptor* d) {
  return std::unique_ptr<COHOptionValueHolder>(config.GetOption(d)->CreateValueHolder(config));
}

std::vector<std::string> entries(const ControlState& combo) {
  std::vector<std::string> texts;
  for (const auto& e : combo.entries) texts.push_back(e.text);
  return texts;
}

const ListItem kItems[] = {{"Zero", "-z0", 0}, {"One", "-z1", 1}, {"Two", "-z2", 2}};
const int kComboIds[] = {100, 101};

TEST(PluginListHolder, ShowsEnabledItemsOnlyAndStoresTheItemIndex) {
  COHConf::List list("L", 0, 2, kComboIds, 3, kItems, 0, 0, nullptr);
  FakeConfiguration config;
  auto& option = static_cast<COHListOption&>(*config.GetOption(list.Descriptor()));
  option.Value().enabled[1] = 0;
  CWnd dialog;
  dialog.AddControl(100, ControlKind::Combo);
  dialog.AddControl(101, ControlKind::Label, "List:");
  auto holder = holder_for(config, list.Descriptor());
  holder->UpdateControls(&dialog, config);
  holder->UpdateControls(&dialog, config);
  const ControlState& combo = *dialog.Control(100);
  EXPECT_EQ(entries(combo), (std::vector<std::string>{"Zero", "Two"}));
  EXPECT_EQ(combo.refills, 1);
  EXPECT_EQ(combo.selection, 0);

  // The second entry carries item index 2, not its position 1.
  SendDlgItemMessage(&dialog, 100, CB_SETCURSEL, 1);
  holder->OnControlChanged(100, &dialog, config);
  ASSERT_EQ(config.stored.size(), 1u);
  EXPECT_EQ(config.stored[0], holder->GetWorkingOption());
  EXPECT_EQ(static_cast<COHListOption*>(holder->GetWorkingOption())->Value().value, 2u);
  holder->OnControlChanged(100, &dialog, config);  // the same item again
  EXPECT_EQ(config.stored.size(), 1u);
  EXPECT_EQ(option.Value().value, 0u);  // the holder never writes the configuration's option

  // A value that is not among the shown entries leaves the selection.
  static_cast<COHListOption*>(holder->GetWorkingOption())->Value().value = 1;
  holder->UpdateControls(&dialog, config);
  EXPECT_EQ(combo.selection, 1);
  EXPECT_EQ(combo.refills, 1);
}

TEST(PluginRadioHolder, InheritedShowsTheParentsButtonWithEverythingDisabled) {
  const int ids[] = {10, 11, 12};
  COHConf::Radio radio("R", 0, 2, 3, ids, nullptr, 0, 0, nullptr);
  FakeConfiguration parent;
  static_cast<COHRadioOption&>(*parent.GetOption(radio.Descriptor())).Value().value = 1;
  FakeConfiguration config;
  config.parent = &parent;
  CWnd dialog;
  for (int id : ids) dialog.AddControl(id, id == 12 ? ControlKind::Group : ControlKind::Radio);
  auto holder = holder_for(config, radio.Descriptor());

  holder->UpdateControls(&dialog, config);
  EXPECT_EQ(dialog.Control(10)->checked, 1u);
  EXPECT_TRUE(dialog.Control(12)->enabled);
  holder->SetInherited(1);
  holder->UpdateControls(&dialog, config);
  EXPECT_EQ(dialog.Control(10)->checked, 0u);
  EXPECT_EQ(dialog.Control(11)->checked, 1u);
  for (int id : ids) EXPECT_FALSE(dialog.Control(id)->enabled) << id;

  holder->OnControlChanged(12, &dialog, config);  // not a button
  holder->OnControlChanged(999, &dialog, config);
  EXPECT_TRUE(config.stored.empty());
  holder->OnControlChanged(11, &dialog, config);
  EXPECT_EQ(config.stored.size(), 1u);
}

TEST(PluginCheckHolder, EachClickTogglesAndStores) {
  COHConf::Check check("C", 0, 5, SwitchEntry(), 0, nullptr);
  FakeConfiguration config;
  CWnd dialog;
  dialog.AddControl(5, ControlKind::Check);
  auto holder = holder_for(config, check.Descriptor());
  holder->OnControlChanged(5, &dialog, config);
  holder->UpdateControls(&dialog, config);
  EXPECT_EQ(dialog.Control(5)->checked, 1u);
  holder->OnControlChanged(5, &dialog, config);
  holder->UpdateControls(&dialog, config);
  EXPECT_EQ(dialog.Control(5)->checked, 0u);
  EXPECT_EQ(config.stored.size(), 2u);
  EXPECT_TRUE(holder->ValidateControls(&dialog, config));
  EXPECT_TRUE(holder->CanApply(0, 0));
}

class NumberBehavior : public COHConf::Edit::defaultBehavior {
 public:
  bool Validate(const CString& value, ConfigurationContext&, CString& message) override {
    return ValidateIntegerRange(value, 10, 150, message);
  }
};

TEST(PluginEditHolder, RejectedTextKeepsTheValueAndFailsValidation) {
  COHConf::Edit edit("N", 0, 7, 8, SwitchEntry(), "20", "20", new NumberBehavior);
  FakeConfiguration config;
  CWnd dialog;
  dialog.AddControl(7, ControlKind::Edit);
  dialog.AddControl(8, ControlKind::Label);
  std::vector<std::string> boxes;
  dialog.SetMessageBoxHook([&](const std::string& text, unsigned) {
    boxes.push_back(text);
    return IDOK;
  });
  auto holder = holder_for(config, edit.Descriptor());
  auto& working = static_cast<COHEditOption&>(*holder->GetWorkingOption());
  holder->UpdateControls(&dialog, config);
  EXPECT_EQ(dialog.Control(7)->text, "20");

  SetDlgItemText(&dialog, 7, "9");
  holder->OnControlChanged(7, &dialog, config);
  EXPECT_EQ(working.Value(), "20");
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(dialog.Control(7)->text, "9");  // the field keeps showing it

  EXPECT_FALSE(holder->ValidateControls(&dialog, config));
  EXPECT_EQ(boxes, std::vector<std::string>{"The value in this field must be an integer between 10 and 150."});
  EXPECT_EQ(dialog.FocusId(), 7);
  EXPECT_TRUE(dialog.Control(7)->selected_all);
  EXPECT_TRUE(config.stored.empty());

  SetDlgItemText(&dialog, 7, "0x20");
  EXPECT_TRUE(holder->ValidateControls(&dialog, config));
  EXPECT_EQ(working.Value(), "0x20");
  EXPECT_EQ(config.stored.size(), 1u);
}

TEST(PluginEditBHolder, BrowseStoresOnlyANewPath) {
  const int ids[] = {20, 21, 22};
  COHConf::EditB file("F", 0, 3, ids, SwitchEntry(), "a.xcl", "a.xcl", 1, "xcl", 4, "Xcl Files (*.xcl) | *.xcl||",
                      nullptr);
  FakeConfiguration config;
  CWnd dialog;
  dialog.AddControl(20, ControlKind::Edit);
  dialog.AddControl(21, ControlKind::Label);
  dialog.AddControl(22, ControlKind::Button, "...");
  std::vector<std::optional<std::string>> answers = {"a.xcl", std::nullopt, "D:\\b.xcl"};
  std::vector<mfc_lite::FileDialogRequest> requests;
  dialog.SetFileDialogHook([&](const mfc_lite::FileDialogRequest& request, std::string& path) {
    requests.push_back(request);
    std::optional<std::string> answer = answers[requests.size() - 1];
    if (answer) path = *answer;
    return answer.has_value();
  });
  auto holder = holder_for(config, file.Descriptor());
  holder->UpdateControls(&dialog, config);
  holder->OnControlChanged(22, &dialog, config);  // the same path
  holder->OnControlChanged(22, &dialog, config);  // cancelled
  EXPECT_TRUE(config.stored.empty());
  holder->OnControlChanged(22, &dialog, config);
  EXPECT_EQ(config.stored.size(), 1u);
  EXPECT_EQ(dialog.Control(20)->text, "D:\\b.xcl");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(requests[0].open);
  EXPECT_EQ(requests[0].default_extension, "xcl");
  EXPECT_EQ(requests[0].initial_name, "a.xcl");
  EXPECT_EQ(requests[0].flags, 4u);
  EXPECT_EQ(requests[0].filter, "Xcl Files (*.xcl) | *.xcl||");
  // Any other control of the option is the edit field's business.
  SetDlgItemText(&dialog, 20, "c.xcl");
  holder->OnControlChanged(20, &dialog, config);
  EXPECT_EQ(requests.size(), 3u);
  EXPECT_EQ(config.stored.size(), 2u);
}

}  // namespace
