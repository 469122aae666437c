// Draw options that every drawn snapshot reads: downsizing step, depth-sort order and the
// particle classification. Data side only; owned by the main object (project lines) and
// reached through GLAttribute_cls::mspCDrawOptionLink.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <cstdint>
#include <functional>

class SnapData_cls;

class DrawOption_cls {
public:
    DrawOption_cls() { Initialize(); }
    void Initialize();
    void SetToDefault() { Initialize(); }
    // The project holds these lines without a block of their own.
    wxString Serialize() const { return mCConfItemList.SerializeAll(); }
    void ReadStrLine(const wxString& line) { mCConfItemList.ReadStrLineAll(line); }

    ConfItemList_cls mCConfItemList;
    ConfItemINT_cls mCDownSizing;
    ConfItemINT_cls mCSortOrder;
    ConfItemINT_cls mCClassify;
    ConfItemSTR_cls mCClassifyExpression;

    int GetDownSizing() const { return mCDownSizing.mValue; }
    int GetClassify() const { return mCClassify.mValue; }

    // Evaluates the classification expression for every particle of the snapshot into out
    // (types 0-3). The Lua bridge installs the evaluation; without it every type is 0.
    std::function<void(SnapData_cls*, uint8_t*)> mClassifier;
    void GetTypeClassified(SnapData_cls* snapshot, uint8_t* out, int count);
};
