// Picking by OpenGL selection: the objects are drawn once more with names through a pick matrix
// around the pointer into a small frame buffer, and the hit records are read back. One instance
// serves all views (MainGLCanvas_cls::msCHittest).
#pragma once
#include "VIEW/GLPerspective.h"
#include <memory>
#include <vector>

class FBO_cls;

class HitTest_cls {
public:
    struct Hit {
        unsigned minDepth;
        std::vector<int> names;
    };
    unsigned mSelectBuffer[100];
    std::vector<Hit> mvHits;
    std::unique_ptr<FBO_cls> mpCBuffer;
    bool mbInitialized = false;
    bool mbSelectMode = true;
    int mBufferSize = 128;
    float mPickX = 0, mPickY = 0;

    HitTest_cls();
    ~HitTest_cls();
    void Initialize();
    // u, v: pointer position over the view width and height (v from the top); aspect: width / height.
    void StartHitTest(float u, float v, float aspect, const GLPerspective_cls& projection,
                      const PositionAndDirection_cls& pose, bool select);
    void EndHitTest();
    // The name lists of the hits, nearest first.
    std::vector<std::vector<int>> GetVVHittedObject() const;
    // First and second name of the nearest hit; -1 when there is none.
    int GetFirstObject() const;
    int GetFirstObjectSub() const;
};
