// Value holders: while a page is open, each of its options is bound to the
// page's controls through a holder that works on its own copy of the
// option, shows it, takes the user's changes back, validates them and hands
// every accepted change to the configuration (StoreOption).
#pragma once

#include "ide/plugin/options.h"

class KED_SHARED COHOptionValueHolderBase : public COHOptionValueHolder {
 public:
  // Takes ownership of working; asks the context for the inherited option.
  COHOptionValueHolderBase(COHOption* working, ConfigurationContext& context);
  ~COHOptionValueHolderBase() override;
  COHOptionValueHolderBase(const COHOptionValueHolderBase&) = delete;
  COHOptionValueHolderBase& operator=(const COHOptionValueHolderBase&) = delete;

  COHOption* GetWorkingOption() override { return working_; }
  void SetInherited(int flag) override { inherited_ = flag; }
  bool CanApply(int, int) override { return true; }

 protected:
  int inherited_ = 0;
  COHOption* working_;
  COHOption* inherited_option_;
};

// The state every kind needs: the typed working option and its controls.
template <class O>
class holderBase : public COHOptionValueHolderBase {
 public:
  holderBase(O* working, ConfigurationContext& context) : COHOptionValueHolderBase(working, context) {}

 protected:
  O& Working() const { return static_cast<O&>(*working_); }
  const auto& Descriptor() const { return Working().Descriptor(); }
  // The control id at a position, or 0 (no control) past the declared ids.
  int ControlId(std::size_t position) const {
    const auto& ids = Descriptor().ControlIds();
    return position < ids.size() ? ids[position] : 0;
  }
  bool ShownEnabled(ConfigurationContext& context) const {
    return inherited_ == 0 && Descriptor().Behavior().IsEnabled(context);
  }
  void EnableControls(CWnd* dialog, std::size_t first, bool enable) const {
    const auto& ids = Descriptor().ControlIds();
    for (std::size_t i = first; i < ids.size(); ++i) EnableWindow(GetDlgItem(dialog, ids[i]), enable);
  }
  void Store(ConfigurationContext& context) { context.StoreOption(working_); }
};

class KED_SHARED COHCheckValueHolder : public holderBase<COHCheckOption> {
 public:
  using holderBase::holderBase;
  void UpdateControls(CWnd* dialog, ConfigurationContext& context) override;
  void OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) override;
  bool ValidateControls(CWnd*, ConfigurationContext&) override { return true; }
};

class KED_SHARED COHRadioValueHolder : public holderBase<COHRadioOption> {
 public:
  using holderBase::holderBase;
  void UpdateControls(CWnd* dialog, ConfigurationContext& context) override;
  // An id that is not one of the buttons is ignored.
  void OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) override;
  bool ValidateControls(CWnd*, ConfigurationContext&) override { return true; }
};

class KED_SHARED COHListValueHolder : public holderBase<COHListOption> {
 public:
  COHListValueHolder(COHListOption* working, ConfigurationContext& context);
  // Refills the combo box only when the enabled items changed.
  void UpdateControls(CWnd* dialog, ConfigurationContext& context) override;
  void OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) override;
  bool ValidateControls(CWnd*, ConfigurationContext&) override { return true; }

 private:
  COHListDescriptor::State shown_;
};

class KED_SHARED COHEditValueHolder : public holderBase<COHEditOption> {
 public:
  using holderBase::holderBase;
  void UpdateControls(CWnd* dialog, ConfigurationContext& context) override;
  // A text the behaviour rejects is not taken over; the field keeps it.
  void OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) override;
  // A rejected text is shown in a message box and selected in its field.
  bool ValidateControls(CWnd* dialog, ConfigurationContext& context) override;

 protected:
  bool ReadEditText(CWnd* dialog, ConfigurationContext& context, bool show);
};

class KED_SHARED COHEditBValueHolder : public COHEditValueHolder {
 public:
  using COHEditValueHolder::COHEditValueHolder;
  // The browse button (third control) opens the file dialog.
  void OnControlChanged(int control_id, CWnd* dialog, ConfigurationContext& context) override;
};
