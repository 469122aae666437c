// Motion-blur sample counter of the scene clock: which sample of an output image is being
// rendered, its time offset and weight; also carries the ensemble sample count.
#pragma once
#include <wx/string.h>

class TimeCtrl_cls;

class MotionBlurCtrl_cls {
public:
    explicit MotionBlurCtrl_cls(TimeCtrl_cls* owner) : mpCOwner(owner) {}

    TimeCtrl_cls* mpCOwner;
    bool mbActive = false;
    int miEnsembleSampleNum = 4;
    int miCurrent = 0;
    float mfShutter = 0.5f;
    int miSampleNum = 4;

    void BeginMotionBlur(int direction);
    void EndMotionBlur() { mbActive = false; }
    // True when a frame boundary was crossed.
    bool Increment(int direction);
    int GetNextStep() const;
    bool IsInitBluring() const;
    bool IsLastBluring() const;
    bool IsOutputConditionOK() const { return IsLastBluring(); }
    double GetFactor(int sample) const;
    float GetAlpha() const { return 1.0f / miSampleNum; }
    wxString GetStrBlur() const;

private:
    int Direction() const;
};
