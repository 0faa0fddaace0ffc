#include "ide/plugin/value_holders.h"

#include <algorithm>

COHOptionValueHolderBase::COHOptionValueHolderBase(COHOption* working, ConfigurationContext& context)
    : working_(working), inherited_option_(nullptr) {
  if (OptionHost* host = context.GetOptionHost()) inherited_option_ = host->GetInheritedOption(working->GetDescriptor());
}

COHOptionValueHolderBase::~COHOptionValueHolderBase() { delete working_; }

// ---------------------------------------------------------------- check box

void COHCheckValueHolder::UpdateControls(CWnd* dialog, ConfigurationContext& context) {
  CheckDlgButton(dialog, ControlId(0), Working().Value());
  EnableControls(dialog, 0, ShownEnabled(context));
}

void COHCheckValueHolder::OnControlChanged(int, CWnd*, ConfigurationContext& context) {
  // The button's own state is not read: each click toggles the value.
  Working().Value() = Working().Value() == 0 ? 1 : 0;
  Store(context);
}

// ---------------------------------------------------------------- radio buttons

void COHRadioValueHolder::UpdateControls(CWnd* dialog, ConfigurationContext& context) {
  const bool enable = ShownEnabled(context);
  auto* inherited = dynamic_cast<COHRadioOption*>(inherited_option_);
  const COHRadioOption& shown = inherited_ != 0 && inherited != nullptr ? *inherited : Working();
  const auto& enabled = Working().Value().enabled;
  // The buttons are counted in a byte, as the option's value is one.
  const std::size_t buttons = std::min<std::size_t>(enabled.size(), 255);
  for (std::size_t i = 0; i < buttons; ++i) {
    EnableWindow(GetDlgItem(dialog, ControlId(i)), enable && enabled[i] != 0);
    CheckDlgButton(dialog, ControlId(i), shown.Value().value == i ? BST_CHECKED : BST_UNCHECKED);
  }
  EnableControls(dialog, buttons, enable);
}

void COHRadioValueHolder::OnControlChanged(int control_id, CWnd*, ConfigurationContext& context) {
  const int position = Descriptor().FindControl(control_id);
  if (position < 0 || static_cast<std::size_t>(position) >= Working().Value().enabled.size()) return;
  if (position == Working().Value().value) return;
  Working().Value().value = static_cast<unsigned char>(position);
  Store(context);
}

// ---------------------------------------------------------------- combo box

COHListValueHolder::COHListValueHolder(COHListOption* working, ConfigurationContext& context)
    : holderBase(working, context), shown_(working->Value()) {
  // Differs from the working state, so that the first update fills the box.
  if (shown_.enabled.empty()) shown_.enabled.push_back(0);
  shown_.enabled[0] = shown_.enabled[0] == 0 ? 1 : 0;
}

void COHListValueHolder::UpdateControls(CWnd* dialog, ConfigurationContext& context) {
  EnableControls(dialog, 0, ShownEnabled(context));
  const COHListDescriptor::State& working = Working().Value();
  if (working == shown_) return;
  HWND combo = GetDlgItem(dialog, ControlId(0));
  if (working.enabled != shown_.enabled) {
    SendMessage(combo, CB_RESETCONTENT);
    const auto& items = Descriptor().Items();
    const std::size_t count = std::min(working.enabled.size(), items.size());
    for (std::size_t i = 0; i < count; ++i) {
      if (working.enabled[i] == 0) continue;
      std::intptr_t position = SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<std::intptr_t>(items[i].text.GetString()));
      SendMessage(combo, CB_SETITEMDATA, static_cast<std::uintptr_t>(position), static_cast<std::intptr_t>(i));
    }
  }
  const std::intptr_t count = SendMessage(combo, CB_GETCOUNT);
  for (std::intptr_t position = 0; position < count; ++position) {
    if (SendMessage(combo, CB_GETITEMDATA, static_cast<std::uintptr_t>(position)) ==
        static_cast<std::intptr_t>(working.value)) {
      SendMessage(combo, CB_SETCURSEL, static_cast<std::uintptr_t>(position));
      break;
    }
  }
  shown_ = working;
}

void COHListValueHolder::OnControlChanged(int, CWnd* dialog, ConfigurationContext& context) {
  HWND combo = GetDlgItem(dialog, ControlId(0));
  const std::intptr_t selection = SendMessage(combo, CB_GETCURSEL);
  if (selection == CB_ERR) return;
  const std::intptr_t index = SendMessage(combo, CB_GETITEMDATA, static_cast<std::uintptr_t>(selection));
  if (index == CB_ERR || index == static_cast<std::intptr_t>(Working().Value().value)) return;
  Working().Value().value = static_cast<unsigned>(index);
  shown_ = Working().Value();
  Store(context);
}

// ---------------------------------------------------------------- edit fields

void COHEditValueHolder::UpdateControls(CWnd* dialog, ConfigurationContext& context) {
  SetDlgItemText(dialog, ControlId(0), Working().Value());
  EnableControls(dialog, 0, ShownEnabled(context));
}

bool COHEditValueHolder::ReadEditText(CWnd* dialog, ConfigurationContext& context, bool show) {
  const CString text = GetDlgItemText(dialog, ControlId(0));
  CString message;
  if (!Descriptor().Behavior().Validate(text, context, message)) {
    if (show) {
      // The page owns the box; without a page the process shows it.
      if (dialog != nullptr) dialog->MessageBox(message, nullptr, MB_OK);
      else AfxMessageBox(message, MB_OK);
    }
    return false;
  }
  if (text != Working().Value()) {
    Working().Value() = text;
    Store(context);
  }
  return true;
}

void COHEditValueHolder::OnControlChanged(int, CWnd* dialog, ConfigurationContext& context) {
  ReadEditText(dialog, context, false);
}

bool COHEditValueHolder::ValidateControls(CWnd* dialog, ConfigurationContext& context) {
  if (ReadEditText(dialog, context, true)) return true;
  HWND edit = GetDlgItem(dialog, ControlId(0));
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, EM_SCROLLCARET);
  return false;
}

void COHEditBValueHolder::OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) {
  const int browse = Descriptor().ControlIds().size() > 2 ? ControlId(2) : 0;
  if (browse == 0 || control_id != browse) {
    COHEditValueHolder::OnControlChanged(control_id, dialog, context);
    return;
  }
  const auto& settings = static_cast<const COHEditBDescriptor&>(Descriptor()).BrowseSettings();
  const CString initial = GetDlgItemText(dialog, ControlId(0));
  CFileDialog file_dialog(settings.open_dialog != 0, settings.extension, initial,
                          static_cast<unsigned>(settings.flags), settings.filter, dialog);
  if (file_dialog.DoModal() != IDOK || file_dialog.GetPathName() == Working().Value()) return;
  Working().Value() = file_dialog.GetPathName();
  Store(context);
  UpdateControls(dialog, context);
}

// ---------------------------------------------------------------- made by the options

COHOptionValueHolder* COHCheckOption::CreateValueHolder(ConfigurationContext& context) {
  return new COHCheckValueHolder(static_cast<COHCheckOption*>(Clone()), context);
}
COHOptionValueHolder* COHRadioOption::CreateValueHolder(ConfigurationContext& context) {
  return new COHRadioValueHolder(static_cast<COHRadioOption*>(Clone()), context);
}
COHOptionValueHolder* COHListOption::CreateValueHolder(ConfigurationContext& context) {
  return new COHListValueHolder(static_cast<COHListOption*>(Clone()), context);
}
COHOptionValueHolder* COHEditOption::CreateValueHolder(ConfigurationContext& context) {
  return new COHEditValueHolder(static_cast<COHEditOption*>(Clone()), context);
}
COHOptionValueHolder* COHEditBOption::CreateValueHolder(ConfigurationContext& context) {
  return new COHEditBValueHolder(static_cast<COHEditBOption*>(Clone()), context);
}
