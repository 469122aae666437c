// Tests of the settings item lists: tagged blocks, look-ups and copies.
#include <gtest/gtest.h>

#include "CONFITEM/ConfItemList.h"

TEST(ConfItemList, EmptyBlock) {
  ConfItemList_cls list;
  list.SetTag("LuaTables");
  wxString text;
  list.SerializeAllWithTag(text);
  EXPECT_EQ(text, "-BeginConfItemLuaTables\n-EndConfItem\n");
}
