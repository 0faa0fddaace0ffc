// A document that owns a keyed set of attached objects and notifies them
// all, in key order.
#pragma once

#include <cstdint>
#include <map>

#include "platform/fake_controls.h"

class CGmAttachment {
 public:
  virtual ~CGmAttachment() = default;
  virtual void OnNotifyA() {}
  virtual void OnNotifyB() {}
};

class CGmAttachableDoc : public CDocument {
 public:
  CGmAttachableDoc() = default;
  // Deletes every attachment, in key order.
  ~CGmAttachableDoc() override;

  BOOL IsModified() override { return CDocument::IsModified(); }
  void SetModifiedFlag(BOOL modified = TRUE) override { CDocument::SetModifiedFlag(modified); }

  // A key already present keeps its earlier attachment.
  virtual void Attach(std::int32_t key, CGmAttachment* attachment);
  // The key's attachment, taken out; null when absent.
  virtual CGmAttachment* Detach(std::int32_t key);
  virtual CGmAttachment* GetAttachment(std::int32_t key) const;
  virtual void NotifyAttachmentsA();
  virtual void NotifyAttachmentsB();

 private:
  std::map<std::int32_t, CGmAttachment*> attachments_;
};
