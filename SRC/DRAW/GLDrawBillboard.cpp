// The drawers' class-wide state and the point buffer cache's buffer objects.
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>
#include <GL/glext.h>

// Holds the state the particle drawers share and manages the buffer objects that keep a snapshot's
// points for replay. The pointers start null, and GLDrawData_cls makes the snapshot and the draw
// orders when it first needs them. GenBuffers creates the buffer sets and Clear deletes them;
// miBufferSetNum is -1 while there are none.
SnapData_cls* GLDrawBillboard_cls::mspCSnapShot = nullptr;

SnapData_cls* GLDrawBillboard_cls::GetShownSnapShot()
{
    return mspCSnapShot && mspCSnapShot->IsBlockCurrent() ? mspCSnapShot : nullptr;
}
ZSortOrder_cls* GLDrawBillboard_cls::mspIndexAndZ = nullptr;
ZSortOrder_cls* GLDrawBillboard_cls::mspIndexAndZPrepare = nullptr;
int GLDrawBillboard_cls::msDownsizedAtFBO0 = 0;
// The depth sort reads only the diagonal, elements 0, 5 and 10, and only while
// msbDataBoxScaleInvNecessary is set.
float GLDrawBillboard_cls::msDataBoxScaleInvMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
bool GLDrawBillboard_cls::msbDataBoxScaleInvNecessary = false;
int* GLDrawBillboard_cls::mspIndices = nullptr;
float* GLDrawBillboard_cls::msTexCoordArray = nullptr;
int* GLDrawBillboard_cls::mspIndicesForMulti = nullptr;
float* GLDrawBillboard_cls::mspTexBasicCoord = nullptr;
DrawFilterSource_cls* GLDrawBillboard_cls::mspCFilterCtrlFilteringLink = nullptr;
FilterCtrl_cls* GLDrawBillboard_cls::mspCFilterCtrlWorldLink = nullptr;
TimeCtrl_cls* GLDrawBillboard_cls::mspCTimeCtrlLink = nullptr;
bool (*GLDrawBillboard_cls::msfnDrawProgress)(int, int) = nullptr;
void (*GLDrawBillboard_cls::msfnDrawFactor)(int, int) = nullptr;

GLDrawPointVBO_cls::GLDrawPointVBO_cls()
{
    for (int i = 0; i < MAX_SETS; ++i) {
        muPosition[i] = muColor[i] = muSize[i] = 0;
        mfSizeFilled[i] = -1;
        miSizeFilledLength[i] = -1;
    }
}

GLDrawPointVBO_cls::~GLDrawPointVBO_cls()
{
    Clear();
}

void GLDrawPointVBO_cls::Clear()
{
    // Without generated sets no GL call is made, so an unused cache can be destroyed without a
    // context.
    if (miBufferSetNum == -1)
        return;
    glDeleteBuffers(miBufferSetNum, muPosition);
    glDeleteBuffers(miBufferSetNum, muColor);
    glDeleteBuffers(miBufferSetNum, muSize);
    for (int i = 0; i < miBufferSetNum; ++i)
        muPosition[i] = muColor[i] = muSize[i] = 0;
    glDeleteBuffers(1, &muElement);
    muElement = 0;
    miBufferSetNum = -1;
}

// Overwrites the stored names without deleting them, so Clear must come first when sets exist. A
// request for 300 sets yields 256, and miBufferSetNum records that.
void GLDrawPointVBO_cls::GenBuffers(int n)
{
    if (n > MAX_SETS)
        n = MAX_SETS;
    glGenBuffers(n, muPosition);
    glGenBuffers(n, muColor);
    glGenBuffers(n, muSize);
    glGenBuffers(1, &muElement);
    for (int i = 0; i < n; ++i) {
        // New buffers have no contents: -1 matches no real length, which forces the first fill.
        mfSizeFilled[i] = -1;
        miSizeFilledLength[i] = -1;
    }
    miElementFilledLength = -1;
    miBufferSetNum = n;
    // Even an unchanged snapshot stamp now counts as different.
    mbHasStamp = false;
}
