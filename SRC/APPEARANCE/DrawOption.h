// Draw options that every drawer and the drawn snapshot read: downsizing step, depth-sort
// order and the particle classification, with the scripted classification run on worker
// threads. Owned by the main object (plain project lines) and reached through
// GLAttribute_cls::mspCDrawOptionLink.
#pragma once
#include "BASE/ThreadCommon.h"
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include "LUA/LuaClassify.h"
#include <atomic>
#include <cstdint>
#include <mutex>

class SnapRecords_cls;
class DrawOptionGUI_cls;
class wxWindow;

// Serialises whole classification runs (the GUI thread and the next-frame preparation).
extern std::mutex GCMutexClassify;

class DrawOption_cls : public ThreadCommon_cls {
public:
    static constexpr int kClassifierCount = 16;

    DrawOption_cls() { Initialize(); }
    ~DrawOption_cls();
    DrawOption_cls(const DrawOption_cls&) = delete;
    DrawOption_cls& operator=(const DrawOption_cls&) = delete;

    void Initialize();
    void SetToDefault() { Initialize(); }
    // The project holds these lines without a block of their own.
    wxString Serialize() const { return mCConfItemList.SerializeAll(); }
    void ReadStrLine(const wxString& line) { mCConfItemList.ReadStrLineAll(line); }

    // The panel (created once by the main window's upper panel; owned).
    void InstantiateGUI(wxWindow* parent);
    DrawOptionGUI_cls* mpCGUI = nullptr;
    // ---- Class-wide hooks and links: filled by Main_cls::LinkStatics.
    // Make and delete the panel (its file, which the data side does not link, has
    // RegisterAppearanceGUI).
    static DrawOptionGUI_cls* (*msfnNewGUI)(DrawOption_cls* options, wxWindow* parent);
    static void (*msfnDeleteGUI)(DrawOptionGUI_cls* panel);

    ConfItemList_cls mCConfItemList;
    ConfItemINT_cls mCDownSizing;
    ConfItemUINT_cls mCSortOrder;
    ConfItemUINT_cls mCClassify;
    ConfItemSTR_cls mCClassifyExpression;
    LuaClassify_cls mCLuaClassify[kClassifierCount];

    int GetDownSizing() const { return mCDownSizing.mValue; }
    int GetClassify() const { return static_cast<int>(mCClassify.mValue); }

    // Scripted classification of every particle of the snapshot into out (types 0-3). The run
    // has one time limit; on the GUI thread the abort button stops it. A run that fails or is
    // stopped changes no class (out keeps what it held) and says why in a box, once per
    // expression text; a text stopped by a limit is not run again until it is set anew.
    void GetTypeClassified(SnapRecords_cls* snapshot, uint8_t* out);
    // Worker count of the last run (for the status line and tests).
    int miLastThreadCount = 0;

    // The expression editor on the panel (window side, DrawOptionGUI.cpp); its OK calls
    // SetClassifyExpressionCommand.
    void OpenExpressionDialog();
    // The expression editor's OK: one undo entry that sets "ClassifyExpression=". It also lets
    // a text that a limit stopped run again.
    void SetClassifyExpressionCommand(const wxString& text);
    wxString GetExpressionHelpText() const;
};
