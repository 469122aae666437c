// A view's pick pass, run by its paint when a press asked for it: the selected item's guide
// under its axis names for the move-item binding; for the pick binding the pickable objects and,
// when none is hit, the drawn particles under their indexes. The nearest hit along the ray wins;
// a picked particle becomes the one the particle information shows.
#include "BASE/MenuCommandSink.h"
#include "DRAW/GLDrawBillboard.h"
#include "DRAW/GLDrawPick.h"
#include "DRAW/Glyphs.h"
#include "PDATA/PDataSequence.h"
#include "PDATA/PDataSnap.h"
#include "VIEW/Information.h"
#include "VIEW/InformationGUI.h"
#include "VIEW/MainGLCanvas.h"
#include <GL/gl.h>
#include "BASE/MenuCommandId.h"

Information_cls* MainGLCanvas_cls::mspCInformationLink = nullptr;
void (*MainGLCanvas_cls::msfnSelectObject)(int pickName) = nullptr;

void MainGLCanvas_cls::ProcPicking()
{
    const bool pickObject = mbRequestPickObject, pickHandle = mbRequestPickHandle;
    mbRequestPickObject = mbRequestPickHandle = false;
    // Picks use the view's own pixels and projection, so what is hit is what the paint showed
    // under the pointer, whatever the view's shape.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    if (pickHandle) {
        msCHittest.StartHitTestInView(miPickX, miPickY, mWidth, mHeight, msPickHalfSize, mCPerspective, mCCamera,
                                      false);
        glDisable(GL_DEPTH_TEST);
        DrawItemGuide();
        msCHittest.EndHitTest();
        // The nearest axis part of a guide (first name 1 to 7, the axis second); the long line
        // through a chosen axis carries no axis name and is passed over.
        miPickedSub = -1;
        for (const HitTest_cls::Hit& hit : msCHittest.mvHits)
            if (hit.names.size() >= 2 && hit.names[0] >= 1 && hit.names[0] <= 7 && hit.names[1] >= 0 &&
                hit.names[1] <= 2) {
                miPickedSub = hit.names[1];
                break;
            }
        if (miPickedSub >= 0)
            Navigators_cls::SetDragMode(miPickedSub);
    }
    if (pickObject) {
        // Display lists are compiled outside selection mode, which the software renderer needs.
        Camera_cls::InitializeIfNot();
        msCHittest.StartHitTestInView(miPickX, miPickY, mWidth, mHeight, msPickHalfSize, mCPerspective, mCCamera,
                                      false);
        glDisable(GL_DEPTH_TEST);
        // The camera (name 0), the anchor (1), the light gizmos (10 ... 16) and the filters'
        // gizmos (20 and above).
        DrawSceneObjectGizmos(true);
        msCHittest.EndHitTest();
        miPickedObject = msCHittest.GetFirstObject();
        if (miPickedObject >= 0 && msfnSelectObject) {
            // The picked light becomes the selected object: the Light Source Editor follows and
            // the item manipulator takes it. Names from 20 on are the filters' gizmos.
            msfnSelectObject(miPickedObject);
            mbSelectionChanged = true;
        }
        if (miPickedObject < 0)
            PickParticle();
    }
    glPopAttrib();
    glViewport(0, 0, mWidth, mHeight);
}

bool MainGLCanvas_cls::PickParticle()
{
    mllPickedParticle = -1;
    PDataSequence_cls* seq = GetActiveSequence();
    if (!mCShowData.mValue || !mbParticlesReady || !seq)
        return false;
    msCHittest.StartHitTestInView(miPickX, miPickY, mWidth, mHeight, msPickHalfSize, mCPerspective, mCCamera, true);
    glDisable(GL_DEPTH_TEST);
    GLDrawPick_cls::DrawParticleNames();
    msCHittest.EndHitTest();
    if (msCHittest.mbOverflow) {
        PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Particle pick: too many particles under the pointer; zoom in to pick one");
        return false;
    }
    const int picked = msCHittest.GetFirstObject();
    if (picked < 0)
        return false;
    mllPickedParticle = picked;
    if (Information_cls* info = mspCInformationLink) {
        info->SetIndex(picked);
        // The panel shows the picked particle now, not only from the next frame's preparation.
        if (InformationGUI_cls* gui = info->mpCGUI) {
            PDataSnap_cls* snap = seq->GetSnap(miRemappedIndex);
            if (info->IsRawData()) {
                if (snap && snap->Block)
                    gui->UpdateInfo(snap->Block);
            } else if (SnapData_cls* shown = GLDrawBillboard_cls::GetShownSnapShot()) {
                gui->UpdateInfo(shown);
            }
        }
    }
    return true;
}
