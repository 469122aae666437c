// The periodic box's outline for the gizmos of the Periodic and BoxCulling filters.
#include "PDATA/PeriodicBoundary.h"
#include <GL/gl.h>

void PeriodicBoundary_cls::GLDraw() const
{
    float b[3][3];
    for (int i = 0; i < 3; ++i)
        GetBoundaryVector(b[i], i);
    // Corner c has the vectors of its set bits: bit 0 b0, bit 1 b1, bit 2 b2.
    auto corner = [&](int c, float* p) {
        for (int k = 0; k < 3; ++k)
            p[k] = ((c & 1) ? b[0][k] : 0.0f) + ((c & 2) ? b[1][k] : 0.0f) + ((c & 4) ? b[2][k] : 0.0f);
    };
    glBegin(GL_LINES);
    for (int c = 0; c < 8; ++c)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit)) {  // each edge once, from its lower end
                float p[3], q[3];
                corner(c, p);
                corner(c | bit, q);
                glVertex3fv(p);
                glVertex3fv(q);
            }
    glEnd();
}
