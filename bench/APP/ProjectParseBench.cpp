// Reading a project's text into the main object (no window): the example project followed by
// loader blocks repeated up to a given size, the shape of the largest projects users have sent,
// or by as many blank lines, one-character lines, one long line of no settings or one long
// string value, or by what once read slowly or held many times its size (empty blocks no part of
// the program knows, lines that begin with a key and are no setting, one long line that begins
// like a key), read as Ctrl+O reads it (file to bytes, then every section to its component).
// Reports the text's MB/s (in CPU time) and the peak memory the read added, as a multiple of the
// text's size, and checks that the last block was read. Figures in bench/README.md.
#include "APP/Main.h"
#include "DATAIO/DataLoader.h"
#include "TempDataDir.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

long StatusKb(const char* key)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, std::strlen(key), key) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// The peak resident size starts again from the present one.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string LoaderBlock(unsigned searchLimit)
{
    return "-BeginConfItemDataLoader\nDataLoadDataType=0\nDataLoadGrammerHead=0 1\nDataLoadGrammerBody=0 1 5 6 7 8\n"
           "DataLoadGrammerBaseHead=0\nDataLoadGrammerBaseBody=0\nDataLoadGrammerDirection=0\nLastOpenedFile=NONE\n"
           "InterpolateType=1\nExternalFile=0\nVariableNumber=0\nReadAsSequence=1\nSearchLimit=" +
           std::to_string(searchLimit) +
           "\nPNumLimit=0\nLoaderTranslate=0.000000 0.000000 0.000000\nLoaderScale=1.000000 1.000000 1.000000 1.000000\n"
           "LoaderScaleValue1=1.000000\nLoaderJitter=0.000000\nLoaderLogarithm=0\nLoaderSequenceInit=0\n"
           "LoaderSequenceMax=-1\nLoaderSequenceInterval=1\nLoaderSequenceType=0\nLoaderSequenceScript=return index\n"
           "LoaderPostProcessMode=0\nLoaderPostProcessString=return\nLoaderBitReduction=0\nLoaderBitReductionXYZ=8\n"
           "LoaderBitReductionR=8\nLoaderBitReductionValue1=8\nLoaderBitReductionVXVYVZ=0\n-EndConfItem\n";
}

// What follows the example project up to the text's size.
enum Filler {
    kLoaderBlocks,
    kBlankLines,
    kOneCharLines,
    kOneLongLine,
    kOneLongValue,
    kUnknownBlocks,   // "-BeginConfItemZZ" / "-EndConfItemX", empty and known to no component
    kKeyLines,        // "LoaderPostProcessString=1" outside the loader's block
    kKeyLetterLine    // one line of "C" and "a"s: the first letters of some keys, no key
};

void BM_ReadProject(benchmark::State& state)
{
    const size_t target = static_cast<size_t>(state.range(0)) << 20;
    const Filler filler = static_cast<Filler>(state.range(1));
    // Large blocks always from their own mappings, given back when freed: the resident size then
    // follows what is held, and its peak is what the read needed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    TempDataDir dir;
    char cwd[4096];
    const std::string oldDir = getcwd(cwd, sizeof cwd) ? cwd : ".";
    if (chdir(dir.Path().c_str()) != 0) {
        state.SkipWithError("no temp folder");
        return;
    }
    std::string text = TempDataDir::ReadFile(std::string(P3_SOURCE_DIR) + "/Example/Disc.rkv");
    const std::string last = LoaderBlock(7);  // the last one read wins
    const size_t fill = target > text.size() + last.size() + 1 ? target - text.size() - last.size() - 1 : 0;
    switch (filler) {
    case kLoaderBlocks: {
        const std::string block = LoaderBlock(0);
        while (text.size() + block.size() < target)
            text += block;
        break;
    }
    case kBlankLines:
        text.append(fill, '\n');
        break;
    case kOneCharLines:
        for (size_t i = 0; i + 1 < fill; i += 2)
            text += "x\n";
        break;
    case kOneLongLine:
        text.append(fill, 'x');
        text += '\n';
        break;
    case kOneLongValue:  // a line a settings item takes: held as its text, 4 bytes a character
        text += "-BeginConfItemDataLoader\nLoaderPostProcessString=";
        text.append(fill > 64 ? fill - 64 : 0, 'x');
        text += "\n-EndConfItem\n";
        break;
    case kUnknownBlocks: {
        const std::string block = "-BeginConfItemZZ\n-EndConfItemX\n";
        while (text.size() + block.size() < fill)
            text += block;
        break;
    }
    case kKeyLines: {
        const std::string line = "LoaderPostProcessString=1\n";
        while (text.size() + line.size() < fill)
            text += line;
        break;
    }
    case kKeyLetterLine:
        text += 'C';
        text.append(fill > 1 ? fill - 1 : 0, 'a');
        text += '\n';
        break;
    }
    text += last;
    const std::string path = dir.File("big.rkv");
    dir.Write("big.rkv", text);
    {
        auto main = std::make_unique<Main_cls>(false);
        double peakRatio = 0;
        bool read = true;
        for (auto _ : state) {
            main->mpCDataLoader->mSearchLimit = 0;
            const long before = StatusKb("VmRSS:");
            ResetPeak();
            std::string bytes;
            wxString error;
            if (!main->LoadProjectText(wxString::FromUTF8(path), bytes, error)) {
                state.SkipWithError(error.utf8_str().data());
                break;
            }
            main->ApplyProjectText(wxString::FromUTF8(path), bytes);
            bytes = std::string();
            const long peak = StatusKb("VmHWM:");
            peakRatio = std::max(peakRatio, double(peak - before) * 1024.0 / double(text.size()));
            read = read && main->mpCDataLoader->mSearchLimit == 7;
        }
        if (!read)
            state.SkipWithError("the last loader block was not read");
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
        state.counters["text_MB"] = double(text.size()) / 1e6;
        state.counters["peak_x_text"] = peakRatio;
    }
    (void)chdir(oldDir.c_str());
}

}  // namespace

BENCHMARK(BM_ReadProject)
    ->ArgNames({"MiB", "filler"})
    ->Args({1, kLoaderBlocks})
    ->Args({8, kLoaderBlocks})
    ->Args({63, kLoaderBlocks})
    ->Args({16, kBlankLines})
    ->Args({63, kBlankLines})
    ->Args({16, kOneCharLines})
    ->Args({63, kOneCharLines})
    ->Args({40, kOneLongLine})
    ->Args({63, kOneLongLine})
    ->Args({16, kOneLongValue})
    ->Args({63, kUnknownBlocks})
    ->Args({52, kKeyLines})
    ->Args({63, kKeyLetterLine})
    ->Unit(benchmark::kMillisecond);
