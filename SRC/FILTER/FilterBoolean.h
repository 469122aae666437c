// The Boolean filter's region workers: one class per shape, each with a loop for every
// combination of soft border and rotation, run on the pool's threads by FilterBoolean_cls::CheckBoolean.
#pragma once
#include <atomic>

class ArrayAndIndex_cls;

// The parameters of one worker: a slice [miFirst, miEnd) of the draw order whose factors it
// folds the region into. Everything is copied in before the worker starts; the positions,
// entries and matrix are only read and only the slice of the factors is written.
class ThreadBooleanCheckBase_cls {
public:
    virtual ~ThreadBooleanCheckBase_cls() = default;

    // Stores the parameters (the worker is started by the caller).
    void SetParameters(std::atomic<bool>* finish, ArrayAndIndex_cls* entries, const float (*positions)[3],
                       float* factors, int op, float border, const float* matrix, bool rotate, float r0, float r1,
                       float t0, float t1, float p0, float p1, int first, int end);
    // Runs the loop for the border and rotation settings over the slice, then sets the finish flag.
    int Run();

    // Unit-frame coordinates of p: the full matrix, or only its diagonal and translation.
    static void GetPosUseRotate(double& x, double& y, double& z, const float* m, const float* p)
    {
        x = double(m[0]) * p[0] + double(m[4]) * p[1] + double(m[8]) * p[2] + double(m[12]);
        y = double(m[1]) * p[0] + double(m[5]) * p[1] + double(m[9]) * p[2] + double(m[13]);
        z = double(m[2]) * p[0] + double(m[6]) * p[1] + double(m[10]) * p[2] + double(m[14]);
    }
    static void GetPosNoRotate(double& x, double& y, double& z, const float* m, const float* p)
    {
        x = double(m[0]) * p[0] + double(m[12]);
        y = double(m[5]) * p[1] + double(m[13]);
        z = double(m[10]) * p[2] + double(m[14]);
    }

    std::atomic<bool>* mpbFinish = nullptr;
    ArrayAndIndex_cls* mpEntries = nullptr;
    const float (*mpPositions)[3] = nullptr;
    float* mpFactors = nullptr;
    int miOperator = 0;
    float mfBorder = 0.0f;
    const float* mpMatrix = nullptr;
    bool mbRotate = false;
    float mfR0 = 0, mfR1 = 1, mfT0 = -90, mfT1 = 90, mfP0 = 0, mfP1 = 360;
    int miFirst = 0, miEnd = 0;

protected:
    virtual void Entry() = 0;
    // The shared loop: Hard says whether region() answers a membership (bool) or a factor.
    template <bool Rotate, bool Hard, class Region>
    void Loop(const Region& region);
};

class ThreadBooleanCheckBox_cls : public ThreadBooleanCheckBase_cls {
protected:
    void Entry() override;
    void CutBoxBorderOffRotateOn();
    void CutBoxBorderOffRotateOff();
    void CutBoxBorderOnRotateOn();
    void CutBoxBorderOnRotateOff();
};

class ThreadBooleanCheckPlane_cls : public ThreadBooleanCheckBase_cls {
protected:
    void Entry() override;
    void CutPlaneBorderOffRotateOn();
    void CutPlaneBorderOffRotateOff();
    void CutPlaneBorderOnRotateOn();
    void CutPlaneBorderOnRotateOff();
};

class ThreadBooleanCheckSphere_cls : public ThreadBooleanCheckBase_cls {
protected:
    void Entry() override;
    void CutSphereBorderOffRotateOn();
    void CutSphereBorderOffRotateOff();
    void CutSphereBorderOnRotateOn();
    void CutSphereBorderOnRotateOff();
};

class ThreadBooleanCheckCylinder_cls : public ThreadBooleanCheckBase_cls {
protected:
    void Entry() override;
    void CutCylinderBorderOffRotateOn();
    void CutCylinderBorderOffRotateOff();
    void CutCylinderBorderOnRotateOn();
    void CutCylinderBorderOnRotateOff();
};

class ThreadBooleanCheckWedge_cls : public ThreadBooleanCheckBase_cls {
protected:
    void Entry() override;
    void CutWedgeBorderOffRotateOn();
    void CutWedgeBorderOffRotateOff();
    void CutWedgeBorderOnRotateOn();
    void CutWedgeBorderOnRotateOff();
};
