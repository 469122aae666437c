// The extra window: a floating window holding view 4, which shares the views' GL context and can
// go full screen. Owned by the main window, shown by "Extra Panel".
#pragma once
#include "WIDGET/DialogEXKey.h"

class GLCanvasCtrl_cls;
class wxGLContext;

class GLExtraFrame_cls : public wxDialogEXKey {
public:
    GLCanvasCtrl_cls* mpCCanvasCtrl = nullptr;
    GLExtraFrame_cls(wxWindow* mainWindow, const wxGLContext* shared, int depthBits, bool quadBuffer = false);
    void FullScreenMode();
    void FullScreenModeOff();

private:
    void OnClose(wxCloseEvent& event);
};
