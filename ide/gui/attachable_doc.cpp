/*
 * Attach hands the document ownership of a raw pointer, Detach gives it back to the caller, and
 * the destructor deletes what is still in the map.
 */
#include "ide/gui/attachable_doc.h"

CGmAttachableDoc::~CGmAttachableDoc() {
  for (auto& [key, attachment] : attachments_) delete attachment;
}

// A pointer refused because its key is taken is not stored, so the caller still owns it.
void CGmAttachableDoc::Attach(std::int32_t key, CGmAttachment* attachment) { attachments_.emplace(key, attachment); }

CGmAttachment* CGmAttachableDoc::Detach(std::int32_t key) {
  auto found = attachments_.find(key);
  if (found == attachments_.end()) return nullptr;
  CGmAttachment* attachment = found->second;
  attachments_.erase(found);
  return attachment;
}

CGmAttachment* CGmAttachableDoc::GetAttachment(std::int32_t key) const {
  auto found = attachments_.find(key);
  return found != attachments_.end() ? found->second : nullptr;
}

void CGmAttachableDoc::NotifyAttachmentsA() {
  for (auto& [key, attachment] : attachments_)
    if (attachment != nullptr) attachment->OnNotifyA();
}

void CGmAttachableDoc::NotifyAttachmentsB() {
  for (auto& [key, attachment] : attachments_)
    if (attachment != nullptr) attachment->OnNotifyB();
}
