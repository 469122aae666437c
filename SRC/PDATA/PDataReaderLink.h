// What the data model asks of the reader side, which implements it (DATAIO's block loader):
// loading one block (header, array choice, allocation, start of a reader thread; an ASCII
// body's reader counts its lines and allocates), the number
// of snapshots a series' file holds, the state of the reader slots and the file checks. The
// data model itself calls no reader.
#pragma once
#include <cstdint>
#include <wx/string.h>

class PDataBlock_cls;

class PDataReaderLink_cls {
public:
    virtual ~PDataReaderLink_cls() = default;
    // GUI thread. False when the header could not be read (the reason has been shown).
    virtual bool LoadData(PDataBlock_cls& block, wxString path) = 0;
    // Snapshots the given file of a series holds (its HDF5 steps; 1 for the other types, which
    // are not read for it). 0 when the file cannot be read, with why saying so; a file read in
    // part (steps after an unfinished one) gives its whole steps and why names the rest.
    virtual int StepsPerFile(const wxString& file, wxString& why) = 0;
    virtual bool CanOpen(const wxString& path) = 0;
    // The ".gz" twin of a name.
    virtual wxString TwinName(const wxString& path) = 0;
    virtual bool IsReadThreadIdleAny() = 0;
    virtual bool IsReadThreadIdleAll() = 0;
    virtual int IOThreadCount() = 0;
    // Whether an unfinished reader holds the snapshot index.
    virtual bool IsReading(int snapshotIndex) = 0;
    // Empties the slots whose readers have finished.
    virtual void ReleaseFinishedSlots() = 0;
    // The loader's adjusting (translation, per-axis scale, jitter) of positions [first, end),
    // as the readers apply it; used for the constant positions. Any thread.
    virtual void AdjustPositions(float (*pos)[3], int64_t first, int64_t end, const float translation[3],
                                 const float scale[3], float jitter) = 0;
};
