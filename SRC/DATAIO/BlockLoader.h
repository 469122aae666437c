// The reader side of the data model's link (PDataReaderLink_cls): loads a block's header and
// starts its reader thread, counts the snapshots of an HDF5 file, and answers for the reader
// slots and the file checks. One instance; the data loader installs it in the data model.
#pragma once
#include "PDATA/PDataReaderLink.h"

class BlockLoader_cls : public PDataReaderLink_cls {
public:
    bool LoadData(PDataBlock_cls& blk, wxString path) override;
    int StepsPerFile(const wxString& file, wxString& why) override;
    bool CanOpen(const wxString& path) override;
    wxString TwinName(const wxString& path) override;
    bool IsReadThreadIdleAny() override;
    bool IsReadThreadIdleAll() override;
    int IOThreadCount() override;
    bool IsReading(int snapshotIndex) override;
    void ReleaseFinishedSlots() override;
    void AdjustPositions(float (*pos)[3], int64_t first, int64_t end, const float translation[3],
                         const float scale[3], float jitter) override;

    bool LoadHeaderBinary(PDataBlock_cls& blk, const wxString& path);
    bool LoadHeaderAscii(PDataBlock_cls& blk, const wxString& path);
    bool LoadHeaderHDF5(PDataBlock_cls& blk, const wxString& path);
    bool LoadHeaderMayaPDC(PDataBlock_cls& blk, const wxString& path);
    bool StartLoadingData(PDataBlock_cls& blk, const wxString& path);
};

BlockLoader_cls& GetBlockLoader();
