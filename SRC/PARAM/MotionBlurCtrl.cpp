// Motion-blur sample counter of the scene clock (see MotionBlurCtrl.h).
#include "PARAM/MotionBlurCtrl.h"

#include "PARAM/TimeCtrl.h"

// Steps a counter through samples 0 to miSampleNum - 1, upwards for direction 1 and downwards
// otherwise. BeginMotionBlur parks it just outside the range, so the first Increment lands on the
// first sample. Increment is told its direction, while the queries use the owner's, so the two
// must agree.
int MotionBlurCtrl_cls::Direction() const { return mpCOwner ? mpCOwner->miPlayDirection : 1; }

void MotionBlurCtrl_cls::BeginMotionBlur(int direction) {
    mbActive = true;
    miCurrent = (direction == 1) ? -1 : miSampleNum;
}

bool MotionBlurCtrl_cls::Increment(int direction) {
    if (direction == 1) {
        // With 4 samples the counter goes from -1 through 0, 1, 2, 3 with false, then wraps to 0
        // with true: the boundary is reported on entering the next image.
        if (++miCurrent >= miSampleNum) {
            miCurrent = 0;
            return true;
        }
        return false;
    }
    if (--miCurrent <= -1) {
        miCurrent = miSampleNum - 1;
        return true;
    }
    return false;
}

int MotionBlurCtrl_cls::GetNextStep() const {
    if (!mbActive) return 0;
    int d = Direction();
    int n = d == 1 ? miCurrent + 1 : d == -1 ? miCurrent - 1 : miCurrent;
    if (n == -1) n = miSampleNum - 1;
    if (n == miSampleNum) n = 0;
    return n;
}

bool MotionBlurCtrl_cls::IsInitBluring() const {
    int d = Direction();
    if (d == 1) return miCurrent == 0;
    if (d == -1) return miCurrent == miSampleNum - 1;
    return false;
}

bool MotionBlurCtrl_cls::IsLastBluring() const {
    // Without blur a frame has a single pass, which is also its last.
    if (!mbActive) return true;
    int d = Direction();
    if (d == 1) return miCurrent == miSampleNum - 1;
    if (d == -1) return miCurrent == 0;
    return false;
}

double MotionBlurCtrl_cls::GetFactor(int sample) const {
    // -1 means the current sample. Sample 2 of 4 with shutter 0.5 gives 0.25.
    int s = sample == -1 ? miCurrent : sample;
    return static_cast<double>(static_cast<float>(s) * mfShutter / static_cast<float>(miSampleNum));
}

wxString MotionBlurCtrl_cls::GetStrBlur() const { return wxString::Format("(%d/%d)", miCurrent + 1, miSampleNum); }
