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
    // Picks in the view's own pixels may name many small things (particles): their records go
    // to a larger buffer, made on first use. The buffer of the running pick and its size.
    std::vector<unsigned> mvLargeBuffer;
    unsigned* mpActiveBuffer = mSelectBuffer;
    int miActiveWords = 100;
    bool mbInView = false;
    bool mbOverflow = false;  // the last pick had more records than its buffer holds

    HitTest_cls();
    ~HitTest_cls();
    void Initialize();
    // u, v: pointer position over the view width and height (v from the top); aspect: width / height.
    void StartHitTest(float u, float v, float aspect, const GLPerspective_cls& projection,
                      const PositionAndDirection_cls& pose, bool select);
    // The same pick in the view's own pixels, with the view's own projection as its paint set
    // it: the region is a square of 2 * halfSize pixels around the pointer (x, y from the top
    // left), and largeBuffer gives room for many records.
    void StartHitTestInView(int x, int y, int width, int height, float halfSize, GLPerspective_cls projection,
                            const PositionAndDirection_cls& pose, bool largeBuffer);
    void EndHitTest();
    // The name lists of the hits, nearest first.
    std::vector<std::vector<int>> GetVVHittedObject() const;
    // First and second name of the nearest hit; -1 when there is none.
    int GetFirstObject() const;
    int GetFirstObjectSub() const;
};
