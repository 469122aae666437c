// Callbacks of the generic input panel: owners derive from HookItem_cls and register which hook
// runs for which event code on which item; HookCtrl_cls holds the registrations and calls them.
#pragma once
#include <vector>

class HookItem_cls {
public:
    using HookFunction = void (HookItem_cls::*)(int, void*);

    virtual void HookFunc01(int item, void* p) {}
    virtual void HookFunc02(int item, void* p) {}
    virtual void HookFunc03(int item, void* p) {}
    virtual void HookFunc04(int item, void* p) {}
    virtual void HookFunc05(int item, void* p) {}
    virtual void HookFuncAssign(int item, void* p) {}
    virtual void HookFuncHS(int item, void* p) {}
    virtual void HookFuncHideButton(int item, void* p) {}
    virtual void HookFuncMouse(int item, void* p) {}

    // Registration record (used only by HookCtrl_cls).
    HookFunction mpFunc = nullptr;
    int miItem = -1;
    int miEvent = -1;
    HookItem_cls* mpTarget = nullptr;
    void* mpData = nullptr;

protected:
    // Owners are never deleted through this interface.
    ~HookItem_cls() = default;
};

// A registration record held by value (the interface itself cannot be instantiated).
class HookRecord_cls : public HookItem_cls {
};

class HookCtrl_cls {
public:
    void SetHookItem(HookItem_cls* target, HookItem_cls::HookFunction function, int event, int item,
                     void* data);
    void CheckHook(int event, void* p, int item, bool unused = false);
    size_t GetCount() const { return mvCHook.size(); }

private:
    std::vector<HookRecord_cls> mvCHook;
};
