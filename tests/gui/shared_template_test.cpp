/*
 * Checks that document templates built with the same id share one menu and one accelerator table,
 * and that these live until the last template with that id is destroyed. Each test takes the
 * resource counts first and compares differences, so resources that were alive before it do not
 * disturb the result.
 */
#include "ide/gui/shared_template.h"

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(GuiSharedTemplate, SameIdSharesHandlesThatOutliveTheFirst) {
  const fake_window::ResourceCounts before = fake_window::Resources();
  auto first = std::make_unique<CGmSharedRsrcDocTemplate>(100);
  auto second = std::make_unique<CGmSharedRsrcDocTemplate>(100);
  CGmSharedRsrcDocTemplate other(200);
  EXPECT_EQ(first->m_hMenuShared, second->m_hMenuShared);
  EXPECT_EQ(first->m_hAccelTable, second->m_hAccelTable);
  EXPECT_NE(other.m_hMenuShared, first->m_hMenuShared);
  EXPECT_EQ(fake_window::Resources().menus_alive - before.menus_alive, 2);
  HMENU menu = second->m_hMenuShared;
  HACCEL accelerators = second->m_hAccelTable;
  // The second template still uses the shared handles, so destroying the first must leave both
  // alive. The later reset of the second one frees them.
  first.reset();
  EXPECT_TRUE(fake_window::IsLiveResource(menu));
  EXPECT_TRUE(fake_window::IsLiveResource(accelerators));
  second.reset();
  EXPECT_FALSE(fake_window::IsLiveResource(menu));
  EXPECT_FALSE(fake_window::IsLiveResource(accelerators));
  EXPECT_TRUE(fake_window::IsLiveResource(other.m_hMenuShared));
  EXPECT_EQ(fake_window::Resources().menus_alive - before.menus_alive, 1);
  EXPECT_EQ(fake_window::Resources().accelerators_alive - before.accelerators_alive, 1);
}

TEST(GuiSharedTemplate, TableLivesWhileATemplateDoes) {
  const fake_window::ResourceCounts before = fake_window::Resources();
  // Holds only if no earlier test left a template alive, because the table is shared by the whole
  // class.
  EXPECT_FALSE(CGmSharedRsrcDocTemplate::HasSharedTable());
  { CGmSharedRsrcDocTemplate one(5); }
  EXPECT_FALSE(CGmSharedRsrcDocTemplate::HasSharedTable());
  CGmSharedRsrcDocTemplate again(5);
  EXPECT_TRUE(CGmSharedRsrcDocTemplate::HasSharedTable());
  EXPECT_TRUE(fake_window::IsLiveResource(again.m_hMenuShared));
  EXPECT_EQ(fake_window::Resources().menus_alive - before.menus_alive, 1);
}

}  // namespace
