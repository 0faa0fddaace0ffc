// dialog SECTION TEMPLATE [actions]: a page on a headless window, its
// options bound through value holders, driven by the actions and shown
// control by control at the end.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>

#include "hosts/kedhost/commands.h"
#include "hosts/kedhost/configuration.h"

namespace kedhost {
namespace {

// Ties a template's kind number to the window's control kind and to the printed word. kind_of
// searches it by number, print_controls by control kind.
struct ControlKindName {
  int kind;
  ControlKind control;
  const char* name;
};

constexpr ControlKindName kKinds[] = {
    {KED_CONTROL_LABEL, ControlKind::Label, "label"}, {KED_CONTROL_GROUP, ControlKind::Group, "group"},
    {KED_CONTROL_CHECK, ControlKind::Check, "check"}, {KED_CONTROL_RADIO, ControlKind::Radio, "radio"},
    {KED_CONTROL_EDIT, ControlKind::Edit, "edit"},    {KED_CONTROL_COMBO, ControlKind::Combo, "combo"},
    {KED_CONTROL_BUTTON, ControlKind::Button, "button"},
};

const ControlKindName& kind_of(int kind) {
  for (const ControlKindName& k : kKinds)
    if (k.kind == kind) return k;
  // An unlisted number becomes a label, so the caller gets a valid row for whatever the template
  // holds.
  return kKinds[0];
}

enum class Action { Click, Type, Choose, Browse, BrowseCancel, Update, Validate };

struct Step {
  Action action = Action::Update;
  int id = 0;
  std::string text;
};

bool parse_id(const std::string& text, int& id) {
  // Nine digits give at most 999999999, which fits an int, so atoi cannot overflow. "007" is read
  // as 7; zero is refused below, as the binding loop treats it as no id.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  id = std::atoi(text.c_str());
  return id != 0;
}

// The actions after SECTION TEMPLATE; false (with a message) for a bad one.
bool parse_steps(const Words& words, std::vector<Step>& steps, std::string& error) {
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string& word = words[i];
    Step step;
    // Takes the following word as the action's value and moves the loop index onto it, so that the
    // loop does not read the value as an action. The comma expression sets the message and returns
    // false in one statement.
    auto argument = [&](std::string& out) {
      if (i + 1 >= words.size()) return error = word + " needs a value", false;
      out = words[++i];
      return true;
    };
    std::string text;
    if (word == "--update") {
      step.action = Action::Update;
    } else if (word == "--validate") {
      step.action = Action::Validate;
    } else if (word == "--browse-cancel") {
      step.action = Action::BrowseCancel;
    } else if (word == "--browse") {
      step.action = Action::Browse;
      if (!argument(step.text)) return false;
    } else if (word == "--click") {
      step.action = Action::Click;
      // This message replaces the one from argument, so a missing and a malformed number are
      // reported alike.
      if (!argument(text) || !parse_id(text, step.id)) return error = "--click ID", false;
    } else if (word == "--type" || word == "--choose") {
      step.action = word == "--type" ? Action::Type : Action::Choose;
      if (!argument(text)) return false;
      // The first equals sign divides the word, and the value may be empty or hold more of them:
      // "12=a=b" gives id 12 and the text "a=b".
      const std::size_t equals = text.find('=');
      if (equals == std::string::npos || !parse_id(text.substr(0, equals), step.id)) {
        return error = word + " ID=VALUE", false;
      }
      step.text = text.substr(equals + 1);
    } else {
      return error = "unknown dialog action " + word, false;
    }
    steps.push_back(std::move(step));
  }
  return true;
}

void print_controls(const CWnd& dialog) {
  for (int id : dialog.ControlIds()) {
    const ControlState& c = *dialog.Control(id);
    const char* name = "label";
    for (const ControlKindName& k : kKinds)
      if (k.control == c.kind) name = k.name;
    std::string line = std::to_string(id) + " " + name + " enabled=" + (c.enabled ? "1" : "0");
    if (c.kind == ControlKind::Check || c.kind == ControlKind::Radio) line += " checked=" + std::to_string(c.checked);
    if (c.kind == ControlKind::Edit) line += " text=" + c.text;
    if (c.kind == ControlKind::Combo) {
      std::string items;
      for (const auto& entry : c.entries) items += (items.empty() ? "" : "|") + entry.text;
      line += " items=" + items + " sel=" + std::to_string(c.selection) + " refills=" + std::to_string(c.refills);
    }
    if (dialog.FocusId() == id) line += " focus";
    if (c.selected_all) line += " selall";
    std::printf("%s\n", line.c_str());
  }
}

}  // namespace

// Builds the window from the template, binds the section's options to it, runs the steps in order
// and prints the final controls. Action words are parsed before the window exists, so a misspelt
// one stops the command before any step runs. Control ownership and list positions are checked
// only when their step is reached, after earlier steps have taken effect.
int run_dialog(Plugin& plugin, const Registry& registry, Configuration& configuration, const Options& options) {
  const Words& words = options.words;
  if (words.size() < 2) return usage_error("dialog SECTION TEMPLATE [actions]");
  const KedDialogTemplate* page = plugin.find_template(words[1].c_str());
  if (page == nullptr) return usage_error("no dialog template " + words[1]);
  std::vector<Step> steps;
  std::string error;
  if (!parse_steps(words, steps, error)) return usage_error(error);

  CWnd dialog;
  for (int i = 0; i < page->control_count; ++i) {
    const KedDialogControl& control = page->controls[i];
    dialog.AddControl(control.id, kind_of(control.kind).control, control.text != nullptr ? control.text : "");
  }
  // Answering OK at once keeps the run from waiting for a user; the text goes into the output
  // instead.
  dialog.SetMessageBoxHook([](const std::string& text, unsigned) {
    std::printf("messagebox: %s\n", text.c_str());
    return IDOK;
  });
  // The file dialog's next answers: a path, or none for a cancel (also
  // when nothing was scripted).
  std::deque<std::optional<std::string>> browse_answers;
  // Each opened file dialog uses up one answer, oldest first. A browse action only queues its
  // answer, so it must come before the click that opens the dialog.
  dialog.SetFileDialogHook([&](const mfc_lite::FileDialogRequest&, std::string& path) {
    if (browse_answers.empty()) return false;
    std::optional<std::string> answer = browse_answers.front();
    browse_answers.pop_front();
    if (answer) path = *answer;
    return answer.has_value();
  });

  // A holder for every option of the section that owns a control of the page.
  struct Bound {
    COHOptionDescriptor* descriptor;
    std::unique_ptr<COHOptionValueHolder> holder;
  };
  std::vector<Bound> bound;
  for (const ReceivedOption& received : registry.Options()) {
    // Section names are compared without regard to case, and grouped options get no holder of
    // their own.
    if (received.grouped || strcasecmp(received.section.c_str(), words[0].c_str()) != 0) continue;
    bool owns = false;
    for (int i = 0; i < page->control_count && !owns; ++i)
      owns = page->controls[i].id != 0 && received.descriptor->OwnsControl(page->controls[i].id);
    if (!owns) continue;
    COHOption* option = configuration.GetOption(received.descriptor);
    // The holder made here belongs to the Bound entry and is deleted with it; the option itself
    // stays with the configuration.
    bound.push_back({received.descriptor, std::unique_ptr<COHOptionValueHolder>(option->CreateValueHolder(configuration))});
  }
  // Counting starts once the holders exist, so the number printed at the end covers the inherited
  // flag, the first showing and the steps.
  configuration.stores = 0;
  // After a change the IDE shows every option again, except the edit field
  // being typed in: a text it refused stays in the field for the user.
  auto update_all = [&](const COHOptionValueHolder* typed_in = nullptr) {
    for (Bound& b : bound)
      if (b.holder.get() != typed_in) b.holder->UpdateControls(&dialog, configuration);
  };
  // Searches the bound options in registry order, so the first owner of an id wins. Null means
  // that no bound option owns the control.
  auto owner = [&](int id) -> COHOptionValueHolder* {
    for (Bound& b : bound)
      if (b.descriptor->OwnsControl(id)) return b.holder.get();
    return nullptr;
  };
  // The flag is set before the first showing, so the controls are first filled with it in place.
  for (Bound& b : bound) b.holder->SetInherited(options.inherited ? 1 : 0);
  update_all();

  for (const Step& step : steps) {
    COHOptionValueHolder* holder = nullptr;
    // Only these three actions name a control; for the others the holder stays null and is not
    // used.
    if (step.action == Action::Click || step.action == Action::Type || step.action == Action::Choose) {
      holder = owner(step.id);
      if (holder == nullptr) return usage_error("no option of " + words[0] + " owns control " + std::to_string(step.id));
    }
    switch (step.action) {
      case Action::Click:
        holder->OnControlChanged(step.id, &dialog, configuration);
        break;
      case Action::Type:
        // The control receives the text before its holder is told of the change, as it would when
        // a user types.
        SetDlgItemText(&dialog, step.id, step.text.c_str());
        holder->OnControlChanged(step.id, &dialog, configuration);
        break;
      case Action::Choose: {
        int position = 0;
        if (step.text.empty() || step.text.find_first_not_of("0123456789") != std::string::npos) {
          return usage_error("--choose ID=POS");
        }
        position = std::atoi(step.text.c_str());
        SendDlgItemMessage(&dialog, step.id, CB_SETCURSEL, static_cast<std::uintptr_t>(position));
        holder->OnControlChanged(step.id, &dialog, configuration);
        break;
      }
      case Action::Browse:
        browse_answers.emplace_back(step.text);
        break;
      case Action::BrowseCancel:
        browse_answers.emplace_back(std::nullopt);
        break;
      case Action::Update:
        break;
      case Action::Validate: {
        bool valid = true;
        // The call stands left of && so that each holder is validated even after one has refused.
        // With the operands swapped, the first refusal would skip the rest.
        for (Bound& b : bound) valid = b.holder->ValidateControls(&dialog, configuration) && valid;
        std::printf("validate: %s\n", valid ? "true" : "false");
        // Validation changes no control: a refused field keeps its text,
        // focus and selection.
        continue;
      }
    }
    // Browse and update steps come here too, with null, so all bound options are shown again.
    update_all(step.action == Action::Type ? holder : nullptr);
  }
  print_controls(dialog);
  std::printf("stores: %d\n", configuration.stores);
  return 0;
}

}  // namespace kedhost
