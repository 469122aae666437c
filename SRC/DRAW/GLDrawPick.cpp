// Named points of the drawn particles for picking (see GLDrawPick.h).
#include "DRAW/GLDrawPick.h"
#include "DRAW/GLDrawBillboard.h"
#include "PDATA/SnapData.h"
#include <GL/gl.h>

int GLDrawPick_cls::DrawParticleNames()
{
    const ZSortOrder_cls* order = GLDrawBillboard_cls::mspIndexAndZ;
    if (!order || !order->Entries())
        return 0;
    int entries = GLDrawBillboard_cls::msDownsizedAtFBO0;
    if (entries > order->capacity)
        entries = order->capacity;
    return DrawParticleNames(GLDrawBillboard_cls::mspCSnapShot, order->entries, entries);
}

int GLDrawPick_cls::DrawParticleNames(const SnapData_cls* snap, const ArrayAndIndex_cls* order, int entries)
{
    if (!snap || !snap->position || !order || entries <= 0)
        return 0;
    const float(*position)[3] = snap->position;
    const long long count = snap->particleNum;
    int drawn = 0;
    glPushAttrib(GL_POINT_BIT | GL_ENABLE_BIT);
    glDisable(GL_VERTEX_PROGRAM_POINT_SIZE);
    glPointSize(1);
    // One point per name: a selection record closes at every name change, so each hit record
    // names one particle and carries its own depth.
    glPushName(0);
    for (int k = 0; k < entries; ++k) {
        const int i = order[k].index;
        if (i < 0 || i >= count)
            continue;
        glLoadName(GLuint(i));
        glBegin(GL_POINTS);
        glVertex3fv(position[i]);
        glEnd();
        ++drawn;
    }
    glPopName();
    glPopAttrib();
    return drawn;
}
