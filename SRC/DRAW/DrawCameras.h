// The cameras of one paint, as a view hands them over to the particle drawer from its draw
// record (StructDrawInfo::GetDrawCameras): the depth sort's camera (position, view and up
// vectors, inside the data box) and the camera the next frame is prepared for.
#pragma once

struct DrawCameras_cls {
    double position[3] = {0, 0, 0};
    double view[3] = {0, 0, -1};
    double up[3] = {0, 1, 0};
    double nextPosition[3] = {0, 0, 0};
    double nextView[3] = {0, 0, -1};
};
