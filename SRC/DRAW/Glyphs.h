// Wire and solid glyphs of static members: camera markers (frustum, fish-eye cone, crosshair),
// the navigation arrows' cone head, and the shadow cylinder of a particle along a light
// direction, both as immediate-mode geometry and as arrays for the point-shadow program.
#pragma once

class Camera_cls {
public:
    static bool mbInitialized;
    static int mDListBasic;
    static int mDListCrosshair;
    static void InitializeIfNot();
    // type 0 perspective, 1 fish-eye, 2 crosshair; the camera looks along +x with +z up.
    static void Draw(int type, double scale, double angleDegrees);
};

class Cone_cls {
public:
    static bool mbInitialized;
    static int mDList;
    static void InitializeIfNot();
    static void Draw();
    // Apex at (1, 0, 0), base of radius r at x = 0; 16, 24 or 8 segments for type 1, 2, other.
    static void DrawMain(int type, float r);
};

class Cylinder_cls {
public:
    static constexpr int MAX_ENTRIES = 128;
    static float msVertex[MAX_ENTRIES][3];
    static int msIndexList[MAX_ENTRIES];
    static int msIndexListSize;

    static void InitializeIfNot() {}
    static int GetSideFaceNum(int type);
    // A turn by a2 about y followed by a turn by -a1 about z (a1 = -yaw, a2 = pitch of a light).
    static void Rotate(float a1, float a2, float* v);
    static void DrawMainNoNormal(int reverse, float a1, float a2, int type, float length);
    static void ConstructVertexArrayEX(float a1, float a2, int type, float length, float sx, float sy, float sz);

    // When set, DrawMainNoNormal appends its points here (x, y, z, and a primitive marker: 0
    // quad strip, 1 first fan, 2 second fan) instead of emitting them to GL.
    static void (*mspRecord)(int primitive, const float* point);
};
