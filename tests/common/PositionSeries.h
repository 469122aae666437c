// Numbered series of simple binary snapshots that hold only positions, for tests that load data
// through the main object: the loader is set to the layout (header: time float32, count int32;
// body: x y z float32 per particle) and the first file is opened as Load Particle Data does.
#pragma once
#include "APP/Main.h"
#include "DATAIO/DataLoader.h"
#include "TempDataDir.h"
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>
#include <wx/string.h>

using PositionFrames = std::vector<std::vector<std::array<float, 3>>>;

// Writes <stem>0000.dat, <stem>0001.dat ... (snapshot f has time f and the positions frames[f])
// and opens the first; interpolation -1 keeps the loader's type (0 linear, 1 Hermite).
inline void OpenPositionSeries(Main_cls* main, const TempDataDir& dir, const std::string& stem,
                               const PositionFrames& frames, int interpolation = -1)
{
    GrammerBase_cls& g = main->mpCDataLoader->GetGrammer();
    g.SetDataType(0);
    g.SetHeaderGrammer({0, 1});
    g.SetBodyGrammer({0});
    main->mpCDataLoader->mReadAsSequence = 1;
    if (interpolation >= 0)
        main->mpCDataLoader->mInterpolateType = interpolation;
    main->mpCDataLoader->SetLoadInfo();
    for (size_t f = 0; f < frames.size(); ++f) {
        char number[24];
        std::snprintf(number, sizeof number, "%04zu", f);
        FILE* out = std::fopen(dir.File(stem + number + ".dat").c_str(), "wb");
        const float t = static_cast<float>(f);
        const int32_t count = static_cast<int32_t>(frames[f].size());
        std::fwrite(&t, 4, 1, out);
        std::fwrite(&count, 4, 1, out);
        for (const auto& p : frames[f])
            std::fwrite(p.data(), 4, 3, out);
        std::fclose(out);
    }
    main->mpCDataLoader->OpenDataFile(wxString::FromUTF8(dir.File(stem + "0000.dat")));
}

// The same positions in every one of the given number of snapshots.
inline PositionFrames SamePositions(const std::vector<std::array<float, 3>>& points, int frames = 2)
{
    return PositionFrames(static_cast<size_t>(frames), points);
}
