// The OpenEXR frame writer: one detached worker per frame, started by the image writer's second
// ring (ImageIO_cls::SaveEXRFromFBO). Resamples the frame buffer's floats to the image size,
// turns window depth into distance and writes the file; the file writers live in the variant
// file of the OpenEXR program (ExrSupport.cpp) and fail with a reason in the other programs.
#pragma once
#include <atomic>
#include <functional>
#include <wx/string.h>

class ThreadHDRISave_cls {
public:
    std::atomic<bool>* doneFlag = nullptr;
    wxString fileName;
    float* pixels = nullptr;  // owned; rows bottom first, channelCount floats per texel
    int sourceWidth = 0, sourceHeight = 0;
    int outputWidth = 0, outputHeight = 0;
    int channelCount = 0;
    int floatPixels = 0;  // "ImageExrDepth=": 0 half, otherwise 32-bit float
    int compressionSetting = 0;
    float depthA = 0, depthB = 0;
    // Why the last file writer failed (empty after a good write).
    wxString mStrError;
    // Told of a file that could not be written (name, reason), on the writer's thread, before
    // the done flag is set; the image writer passes failures on to the views.
    std::function<void(const wxString&, const wxString&)> mfnOnFailure;

    ThreadHDRISave_cls() = default;
    ~ThreadHDRISave_cls();
    ThreadHDRISave_cls(const ThreadHDRISave_cls&) = delete;
    ThreadHDRISave_cls& operator=(const ThreadHDRISave_cls&) = delete;

    // Stores the frame; the writer takes ownership of pixels (array new).
    void SetParameters(std::atomic<bool>* done, const wxString& name, float* pixelArray, int srcW, int srcH, int outW,
                       int outH, int channels, int floatPixelType, int compression, float a, float b);
    // The whole work of a worker: writes the file (a failure goes to the main window's log with
    // its reason), frees the pixels and sets the done flag, whatever happened. Returns 0.
    int Entry();

    // Source rectangle of output column j and output row i (counted from the bottom): the longer
    // output side spans the source, the shorter one takes its centred band.
    void GetSourceRect(int j, int i, double& x0, double& y0, double& x1, double& y1) const;
    // Coverage-weighted average of one channel over a source rectangle.
    float GetAverage(double x0, double y0, double x1, double y1, int channel, int stride) const;
    // The averaged value of output pixel (j, i) of one channel.
    float GetResampled(int j, int i, int channel) const;
    // Distance from the camera of a window depth d with the projection's coefficients A, B.
    static float DepthToDistance(float d, float a, float b);

    // The library's compression code for compressionSetting.
    int GetCompress() const;
    // The four file writers; false with mStrError set when the file could not be written.
    bool Save1chHalf();
    bool Save1chFloat();
    bool Save3or4chFloat();
    bool Save3or4ch();
};
