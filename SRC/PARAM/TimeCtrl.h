// The scene clock: current position, scene length, working and active areas, playback
// settings and time-line markers. Created by the main object; changed through undoable
// commands (CommandsTimeCtrl.h) whose appliers are the ...Native operations below.
#pragma once
#include "PARAM/TLMarker.h"
#include <vector>

class Main_cls;

class TimeCtrl_cls {
public:
    explicit TimeCtrl_cls(Main_cls* owner = nullptr);
    ~TimeCtrl_cls();
    TimeCtrl_cls(const TimeCtrl_cls&) = delete;
    TimeCtrl_cls& operator=(const TimeCtrl_cls&) = delete;

    // Appliers: write one field and ask for its refreshes.
    void SetFrameNative(int frame, int bits);
    void SetInterpStepNative(int step, int bits);
    void SetWAMinNative(int frame);
    void SetWAMaxNative(int frame);
    void SetWASubMinNative(int step);
    void SetWASubMaxNative(int step);
    void SetAAMinNative(int frame);
    void SetAAMaxNative(int frame);
    void SetRepeatNative(bool repeat);
    void SetAnimStepNative(int frames);
    void SetAnimInterpNative(int steps);
    void SetPrefetchNative(int frames);
    void SetMaxFrameNative(int frame);
    void CheckAfterMaxFrameChange();

    // Markers, addressed by their position in the list; an index outside the list does nothing.
    void AddMarkerNative(int position, int frame);
    void RemoveMarkerNative(int position);
    void SetMarkerNative(int position, int frame);
    void SetMarkerTagNative(int position, int tag);

    void StartPlay(int direction);
    void StopAnimationAt(int frame, int step);

    Main_cls* mpCMain;
    bool mbPlaying = false;
    int miPlayDirection = 1;
    int miPrefetch = 3;
    int miFrame = 0;
    int miInterpStep = 0;
    int miResetFrame = -1;
    int miResetStep = -1;
    std::vector<TLMarker_cls> mvCMarkers;

    // Values of the "TimeLine" settings block.
    int miTimeMaxFrame = 100;
    int miTimeWorkAreaMin = 0;
    int miTimeWorkAreaMax = 100;
    int miTimeWorkAreaSubMin = 0;
    int miTimeWorkAreaSubMax = 0;
    int miTimeActiveAreaMin = 0;
    int miTimeActiveAreaMax = 100;
    int miTimeAnimStep = 1;
    int miTimeAnimInterp = 1;
    bool mbTimeRepeat = false;

    // The scene length before the last change (the scene-length rule compares against it).
    static int msPrevMaxFrame;
};
