// The views' shared settings block and the view lock globals.
#include "VIEW/MainGLCanvas.h"

std::atomic<bool> GbGLLockProjectLoading{false};
bool GbGLLockPlayWait = false;
bool GbGLLockModalDialog = false;
bool GbGLLockDrawing = false;
int GRefreshQueueCounter = 0;

ConfItemList_cls MainGLCanvas_cls::msCConfList;

void MainGLCanvas_cls::InitializeStaticMembers(Overlay_cls*)
{
    msCConfList.SetTag("GLCanvasStatic");
}

void MainGLCanvas_cls::DestructStaticMembers()
{
    msCConfList.Clear();
}

wxString MainGLCanvas_cls::SerializeStaticMember()
{
    wxString text;
    msCConfList.SerializeAllWithTag(text);
    return text;
}

void MainGLCanvas_cls::ReadStrLineStaticMember(std::wistream& stream, const wxString& line)
{
    msCConfList.ReadStrLineAllWithTag(stream, line);
}
