// Key frame: tangent by type, hit tests and the key text line.
#include <gtest/gtest.h>

#include <clocale>

#include "PARAM/KeyFrame.h"

// A semi-automatic key scales mD1 by mD2, so 4 with 0.5 gives 2. A step key is flat, and type 7
// returns mD1 as it is.
TEST(KeyFrame, VelocityByType) {
    KeyFrame_cls k;
    k.Set(0.5, KEY_HERMITE_SEMIAUTO, 1, 4, 0, false);
    EXPECT_EQ(k.GetVelocity(), 0.0);
    k.mD2 = 0.5;
    EXPECT_EQ(k.GetVelocity(), 2.0);
    k.mType = KEY_STEP;
    EXPECT_EQ(k.GetVelocity(), 0.0);
    k.mType = 7;
    EXPECT_EQ(k.GetVelocity(), 4.0);
}

// 0.5, 0.25 and 0.75 are exact in binary, so the distance equals the width with no rounding.
// Select accepts that edge and Toggle refuses it.
TEST(KeyFrame, SelectIncludesEdgesToggleExcludes) {
    KeyFrame_cls k;
    k.Set(0.5, 0, 0, 0, 0, false);
    // With true as the last argument Select only tests for a hit and leaves mbSelect alone.
    EXPECT_TRUE(k.Select(0.75, 0.25, true));
    EXPECT_FALSE(k.mbSelect);
    EXPECT_TRUE(k.Select(0.75, 0.25, false));
    EXPECT_TRUE(k.mbSelect);
    EXPECT_FALSE(k.Select(0.8, 0.25, false));
    EXPECT_TRUE(k.mbSelect);  // a miss never clears
    EXPECT_FALSE(k.Toggle(0.75, 0.25));
    EXPECT_TRUE(k.Toggle(0.7, 0.25));
    EXPECT_FALSE(k.mbSelect);
}

// Type -1 means keep the present type; time and selection are untouched either way.
TEST(KeyFrame, SetValueKeepsTypeOnMinusOne) {
    KeyFrame_cls k;
    k.Set(0.1, 3, 1, 2, 3, true);
    k.SetValue(5, 6, 7, -1);
    EXPECT_EQ(k.mType, 3u);
    k.SetValue(5, 6, 7, 4);
    EXPECT_EQ(k.mType, 4u);
    EXPECT_EQ(k.mDoubleIndex, 0.1);
    EXPECT_TRUE(k.mbSelect);
}

TEST(KeyFrame, TextLineRoundTripsExactlyInAnyLocale) {
    // A decimal-comma locale must not leak into the file text.
    const char* old = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    KeyFrame_cls k;
    // 0.1 + 0.2 and 1/3 have no short decimal form, so exact equality after reading fails if too
    // few digits are written.
    k.Set(0.1 + 0.2, 3, 1.0 / 3.0, -2.5e-7, 123456.789012345, true);
    wxString line = k.Serialize(0);
    EXPECT_EQ(line.Find(','), wxNOT_FOUND);
    EXPECT_TRUE(line.EndsWith(" \n"));
    KeyFrame_cls r;
    ASSERT_TRUE(r.ReadStrLine(line));
    EXPECT_EQ(r.mDoubleIndex, k.mDoubleIndex);
    EXPECT_EQ(r.mType, 3u);
    EXPECT_EQ(r.mValue, k.mValue);
    EXPECT_EQ(r.mD1, k.mD1);
    EXPECT_EQ(r.mD2, k.mD2);
    // Selection is not part of the line: k was selected, r is not.
    EXPECT_FALSE(r.mbSelect);
    EXPECT_EQ(r.Serialize(0), line);  // byte for byte
    // A null result means the locale could not be set and nothing changed, so there is nothing to
    // reset.
    if (old) std::setlocale(LC_NUMERIC, "C");
}

TEST(KeyFrame, SerializeAppliesOffsetAndReadsLegacyForms) {
    KeyFrame_cls k;
    k.Set(0.25, 0, 2.5, 0, 0, false);
    // The offset is added to the written time only: 0.25 - 0.5 = -0.25.
    EXPECT_EQ(k.Serialize(-0.5), "-0.25 0 2.5 0 0 \n");
    KeyFrame_cls r;
    // A decimal comma is read like a point, even beside fields that use points.
    ASSERT_TRUE(r.ReadStrLine("0.250000000 1 2,500000 0.000000 0.000000 "));
    EXPECT_EQ(r.mDoubleIndex, 0.25);
    EXPECT_EQ(r.mValue, 2.5);
    EXPECT_EQ(r.mType, 1u);
    KeyFrame_cls partial;
    partial.mD2 = 9;
    ASSERT_TRUE(partial.ReadStrLine("0.5 4 7"));
    EXPECT_EQ(partial.mValue, 7);
    EXPECT_EQ(partial.mD2, 9);  // missing fields unchanged
    EXPECT_FALSE(partial.ReadStrLine("Parameter_x"));
}
