// Draw options (see DrawOption.h).
#include "APPEARANCE/DrawOption.h"
#include <cstring>

void DrawOption_cls::Initialize()
{
    mCConfItemList.Clear();
    mCConfItemList.Add(&mCDownSizing, "DownSizing=", "1");
    mCConfItemList.Add(&mCSortOrder, "SortOrder=", "0");
    mCConfItemList.Add(&mCClassify, "Classify=", "1");
    mCConfItemList.Add(&mCClassifyExpression, "ClassifyExpression=", "return 0");
}

void DrawOption_cls::GetTypeClassified(SnapData_cls* snapshot, uint8_t* out, int count)
{
    if (!out || count <= 0)
        return;
    if (mClassifier) {
        mClassifier(snapshot, out);
        // Effective types are 0-3: every per-type table relies on it.
        for (int i = 0; i < count; ++i)
            if (out[i] > 3)
                out[i] = 0;
    } else {
        std::memset(out, 0, static_cast<size_t>(count));
    }
}
