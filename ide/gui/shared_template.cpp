#include "ide/gui/shared_template.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

struct SRsrcInfo {
  std::uint32_t id;
  std::int32_t count;
  HMENU menu;
  HACCEL accelerators;
};

std::vector<SRsrcInfo>* table = nullptr;
int living = 0;

}  // namespace

CGmSharedRsrcDocTemplate::CGmSharedRsrcDocTemplate(UINT resource_id) : CMultiDocTemplate(resource_id) {
  if (living++ == 0) table = new std::vector<SRsrcInfo>;
  auto found = std::find_if(table->begin(), table->end(), [&](const SRsrcInfo& e) { return e.id == m_nIDResource; });
  if (found == table->end()) {
    table->push_back(SRsrcInfo{m_nIDResource, 1, m_hMenuShared, m_hAccelTable});
    return;
  }
  ++found->count;
  if (m_hMenuShared != nullptr) {
    DestroyMenu(m_hMenuShared);
    m_hMenuShared = found->menu;
  }
  if (m_hAccelTable != nullptr) {
    FreeResource(m_hAccelTable);
    m_hAccelTable = found->accelerators;
  }
}

CGmSharedRsrcDocTemplate::~CGmSharedRsrcDocTemplate() {
  auto found = std::find_if(table->begin(), table->end(), [&](const SRsrcInfo& e) { return e.id == m_nIDResource; });
  if (found != table->end()) {
    if (--found->count > 0) {
      // Other templates still use the handles: the base must not release them.
      m_hMenuShared = nullptr;
      m_hAccelTable = nullptr;
    } else {
      // The base releases the shared handles, which may differ from the ones
      // this template loaded when an earlier template of the id went first.
      m_hMenuShared = found->menu;
      m_hAccelTable = found->accelerators;
      table->erase(found);
    }
  }
  if (--living == 0) {
    delete table;
    table = nullptr;
  }
}

bool CGmSharedRsrcDocTemplate::HasSharedTable() { return table != nullptr; }
