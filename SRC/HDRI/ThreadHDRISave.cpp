// The OpenEXR frame writer's shared part: parameters, area resampling, depth conversion and the
// choice of file writer. Compiled once for all programs; the file writers are in ExrSupport*.cpp.
#include "HDRI/ThreadHDRISave.h"
#include "BASE/MenuCommandSink.h"
#include <cmath>
#include <exception>
#include "BASE/MenuCommandId.h"

namespace {

// Sets the slot's done flag when Entry leaves, however it leaves: the ring waits on it.
struct DoneOnExit {
    std::atomic<bool>* flag;
    ~DoneOnExit()
    {
        // The release order lets a thread that reads true with acquire also see everything the
        // worker wrote before.
        if (flag)
            flag->store(true, std::memory_order_release);
    }
};
}  // namespace

// Frees a frame that Entry never ran for; after Entry the pointer is null.
ThreadHDRISave_cls::~ThreadHDRISave_cls() { delete[] pixels; }

void ThreadHDRISave_cls::SetParameters(std::atomic<bool>* done, const wxString& name, float* pixelArray, int srcW,
                                       int srcH, int outW, int outH, int channels, int floatPixelType,
                                       int compression, float a, float b)
{
    doneFlag = done;
    fileName = name;
    // Drops a frame still held from an earlier call, so pixelArray must not be that same array.
    delete[] pixels;
    pixels = pixelArray;
    sourceWidth = srcW;
    sourceHeight = srcH;
    outputWidth = outW;
    outputHeight = outH;
    channelCount = channels;
    floatPixels = floatPixelType;
    compressionSetting = compression;
    depthA = a;
    depthB = b;
}

void ThreadHDRISave_cls::GetSourceRect(int j, int i, double& x0, double& y0, double& x1, double& y1) const
{
    const double sW = sourceWidth, sH = sourceHeight, oW = outputWidth, oH = outputHeight;
    // Both axes are divided by the longer output side. For a 1000 x 1000 source and a 200 x 100
    // output, each pixel covers 5 x 5 texels and y0 = 5i + 250, so the rows span 250 to 750. Equal
    // sides take the second branch with no offset.
    if (oW < oH) {
        x0 = (j / oH + 0.5 * (1.0 - oW / oH)) * sW;
        x1 = x0 + sW / oH;
        y0 = (i / oH) * sH;
        y1 = y0 + sH / oH;
    } else {
        x0 = (j / oW) * sW;
        x1 = x0 + sW / oW;
        y0 = (i / oW + 0.5 * (1.0 - oH / oW)) * sH;
        y1 = y0 + sH / oW;
    }
}

float ThreadHDRISave_cls::GetAverage(double x0, double y0, double x1, double y1, int channel, int stride) const
{
    // The far edges stay inside the source; the near ones never leave it by construction.
    if (x1 >= sourceWidth)
        x1 = sourceWidth - 0.001;
    if (y1 >= sourceHeight)
        y1 = sourceHeight - 0.001;
    double sum = 0, total = 0;
    for (int iy = int(y0); iy <= y1; ++iy) {
        if (iy < 0 || iy >= sourceHeight)
            continue;
        // A row's weight is the part of it inside the rectangle. From y0 = 2.25 to y1 = 4.5, rows
        // 2, 3 and 4 weigh 0.75, 1 and 0.5, together 2.25. If both edges lie in one row, both cuts
        // apply.
        double wy = y0 > iy ? 1 - (y0 - iy) : 1;
        if (y1 - iy < 1)
            wy -= iy + 1 - y1;
        for (int ix = int(x0); ix <= x1; ++ix) {
            if (ix < 0 || ix >= sourceWidth)
                continue;
            double wx = x0 > ix ? 1 - (x0 - ix) : 1;
            if (x1 - ix < 1)
                wx -= ix + 1 - x1;
            const double w = wx * wy;
            // The size_t cast keeps the index of a large frame from overflowing int.
            sum += pixels[(size_t(iy) * sourceWidth + ix) * stride + channel] * w;
            total += w;
        }
    }
    return total > 0 ? float(sum / total) : 0.0f;
}

float ThreadHDRISave_cls::GetResampled(int j, int i, int channel) const
{
    double x0, y0, x1, y1;
    GetSourceRect(j, i, x0, y0, x1, y1);
    return GetAverage(x0, y0, x1, y1, channel, channelCount);
}

float ThreadHDRISave_cls::DepthToDistance(float d, float a, float b)
{
    // With a = -3 and b = -2, depth 0 gives 3 / 3 = 1 and depth 1 gives 3 / 1 = 3, the near and
    // far distances.
    return float(-double(a) / (1.0 - 2.0 * double(d) - double(b)));
}

int ThreadHDRISave_cls::Entry()
{
    // Declared first so that it is destroyed last: the flag is set only after the failure report
    // and the release of the pixels.
    DoneOnExit done{doneFlag};
    bool ok = true;
    mStrError.clear();
    // An exception leaving a thread would end the program, so even a failed allocation becomes a
    // reason text.
    try {
        // Guards the divisions in GetSourceRect and the buffer sizes in the writers.
        if (!pixels || sourceWidth <= 0 || sourceHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) {
            ok = false;
            mStrError = "no pixels to write";
        } else if (channelCount == 1) {
            ok = floatPixels == 0 ? Save1chHalf() : Save1chFloat();
        } else if (channelCount == 3 || channelCount == 4) {
            ok = floatPixels == 0 ? Save3or4ch() : Save3or4chFloat();
        } else {
            ok = false;
            mStrError = wxString::Format("%d channels cannot be written", channelCount);
        }
    } catch (const std::exception& e) {
        ok = false;
        mStrError = wxString::FromUTF8(e.what());
    } catch (...) {
        ok = false;
        mStrError = "unknown error";
    }
    if (!ok) {
        if (mStrError.empty())
            mStrError = "the file cannot be written";
        // A set hook replaces the log line; only one of the two is told.
        if (mfnOnFailure)
            mfnOnFailure(fileName, mStrError);
        else
            PostMenuCommand(MenuCommandId::LogLine, 0, 0, "Image save failed: " + fileName + ": " + mStrError);
    }
    delete[] pixels;
    // Keeps the destructor from freeing the array again; a second Entry without new parameters
    // reports that there are no pixels.
    pixels = nullptr;
    return 0;
}
