// OpenEXR build: the file writers of ThreadHDRISave_cls and the build's flag (linked only into
// pelistra3-exr). Each file is encoded in memory, then put in place by the program's one file
// writer (temporary file, checked writes, rename), so a failed write leaves no half file and any
// path the user chose, ASCII or not, names the file.
#include "BASE/BuildInfo.h"
#include "BASE/UseGZ.h"
#include "HDRI/ThreadHDRISave.h"
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfRgbaFile.h>
#include <OpenEXR/ImfStdIO.h>
#include <OpenEXR/ImfThreading.h>
#include <Imath/half.h>
#include <string>
#include <vector>

// Each writer fills a memory buffer by calling GetResampled for every output pixel, encodes it
// into a string stream and hands the bytes to StoreFile. The two depth writers and the float
// colour writer go through WritePlanar, while the half colour writer uses the library's Rgba
// interface. They all read the parameters stored in the object and expect positive sizes, which
// Entry checks first. An exception from the library is not caught here but travels up to Entry.
bool ExrWriterAvailable() { return true; }

int ThreadHDRISave_cls::GetCompress() const
{
    // Tested before the switch, whose default would turn a negative setting into RLE.
    if (compressionSetting < 0)
        return Imf::NO_COMPRESSION;
    switch (compressionSetting) {
    case 0:
        return Imf::ZIP_COMPRESSION;
    case 1:
        return Imf::PIZ_COMPRESSION;
    case 2:
        return Imf::RLE_COMPRESSION;
    case 3:
        return Imf::PXR24_COMPRESSION;
    default:
        return Imf::RLE_COMPRESSION;
    }
}

namespace {
// Takes a library code as returned by GetCompress, not the raw setting, because the value is cast
// unchecked. With INCREASING_Y row 0 is the top of the picture.
Imf::Header MakeHeader(int w, int h, int compression)
{
    Imf::Header header(w, h, 1.0f, Imath::V2f(0, 0), 1.0f, Imf::INCREASING_Y, Imf::ZIP_COMPRESSION);
    header.compression() = Imf::Compression(compression);
    return header;
}

// Puts the encoded bytes in place; false with the reason when the file cannot be written.
bool StoreFile(const wxString& name, const std::string& bytes, wxString& reason)
{
    if (UseGZ_cls::SaveMemoryToFile(name, bytes.data(), (long long)bytes.size(), false))
        return true;
    reason = "the file cannot be written";
    return false;
}

// Writes planar channels of one pixel type through a scan-line file.
template <typename T>
bool WritePlanar(const wxString& name, int w, int h, int compression, Imf::PixelType type,
                 const std::vector<const char*>& names, std::vector<std::vector<T>>& planes, wxString& reason)
{
    // The stream outlives the inner block on purpose: the file's destructor writes the finished
    // line offset table into it, so the bytes are complete only after the block closes.
    Imf::StdOSStream stream;
    {
        Imf::Header header = MakeHeader(w, h, compression);
        for (const char* n : names)
            header.channels().insert(n, Imf::Channel(type, 1, 1, false));
        Imf::OutputFile file(stream, header, Imf::globalThreadCount());
        Imf::FrameBuffer frame;
        // Strides are in bytes: a half plane 1920 wide steps 2 per pixel and 3840 per row. The
        // cast hides the element type, so type must agree with T.
        for (size_t c = 0; c < names.size(); ++c)
            frame.insert(names[c], Imf::Slice(type, reinterpret_cast<char*>(planes[c].data()), sizeof(T),
                                              sizeof(T) * size_t(w), 1, 1, 0.0));
        file.setFrameBuffer(frame);
        file.writePixels(h);
    }
    return StoreFile(name, stream.str(), reason);
}
}  // namespace

bool ThreadHDRISave_cls::Save1chHalf()
{
    const int w = outputWidth, h = outputHeight;
    std::vector<std::vector<half>> plane(1, std::vector<half>(size_t(w) * h));
    // Row i counts from the bottom and the file from the top, so with h = 1080 row 0 lands in row
    // 1079. Depths are averaged first and converted to distance afterwards.
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            plane[0][size_t(h - 1 - i) * w + j] = half(DepthToDistance(GetResampled(j, i, 0), depthA, depthB));
    return WritePlanar(fileName, w, h, GetCompress(), Imf::HALF, {"Y"}, plane, mStrError);
}

// Keeps distances above 65504, the largest finite half, which Save1chHalf would store as infinity.
bool ThreadHDRISave_cls::Save1chFloat()
{
    const int w = outputWidth, h = outputHeight;
    std::vector<std::vector<float>> plane(1, std::vector<float>(size_t(w) * h));
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j)
            plane[0][size_t(h - 1 - i) * w + j] = DepthToDistance(GetResampled(j, i, 0), depthA, depthB);
    return WritePlanar(fileName, w, h, GetCompress(), Imf::FLOAT, {"Y"}, plane, mStrError);
}

bool ThreadHDRISave_cls::Save3or4chFloat()
{
    const int w = outputWidth, h = outputHeight;
    std::vector<const char*> names = {"R", "G", "B"};
    if (channelCount == 4)
        names.push_back("A");
    std::vector<std::vector<float>> planes(names.size(), std::vector<float>(size_t(w) * h));
    // The index c picks both the name and the source channel, so names must stay in R, G, B, A
    // order.
    for (size_t c = 0; c < names.size(); ++c)
        for (int i = 0; i < h; ++i)
            for (int j = 0; j < w; ++j)
                planes[c][size_t(h - 1 - i) * w + j] = GetResampled(j, i, int(c));
    return WritePlanar(fileName, w, h, GetCompress(), Imf::FLOAT, names, planes, mStrError);
}

bool ThreadHDRISave_cls::Save3or4ch()
{
    const int w = outputWidth, h = outputHeight;
    std::vector<Imf::Rgba> records(size_t(w) * h);
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            // Same bottom-to-top flip as in the planar writers.
            Imf::Rgba& p = records[size_t(h - 1 - i) * w + j];
            p.r = GetResampled(j, i, 0);
            p.g = GetResampled(j, i, 1);
            p.b = GetResampled(j, i, 2);
            // A three-channel source has no index 3; reading it would take the next texel's first
            // value.
            p.a = channelCount == 4 ? half(GetResampled(j, i, 3)) : half(1.0f);
        }
    Imf::StdOSStream stream;
    {
        Imf::Header header = MakeHeader(w, h, GetCompress());
        Imf::RgbaOutputFile file(stream, header, channelCount == 4 ? Imf::WRITE_RGBA : Imf::WRITE_RGB,
                                 Imf::globalThreadCount());
        // Strides here count Rgba records, not bytes as in WritePlanar.
        file.setFrameBuffer(records.data(), 1, size_t(w));
        file.writePixels(h);
    }
    return StoreFile(fileName, stream.str(), mStrError);
}
