// Tests of the settings items: line format, number formats and reading rules.
#include <gtest/gtest.h>

#include "CONFITEM/ConfItem.h"

TEST(ConfItem, UnsignedTakesItsLine) {
  ConfItemUINT_cls item;
  item.SetItem("PREF_GZ_QUALITY=", "5");
  EXPECT_TRUE(item.ReadStrLine("PREF_GZ_QUALITY=1"));
  EXPECT_EQ(item.mValue, 1u);
  EXPECT_EQ(item.Serialize(), "PREF_GZ_QUALITY=1\n");
}
