// The data loader: layout description, HDF5 and PDC layouts, loader options, the layout
// copy of the opened series and the Lua post-process. One object, owned by the main object;
// particle blocks reach it through PDataBlock_cls::mspCDataLoaderLink.
#pragma once
#include "DATAIO/DataLoaderInfo.h"
#include "DATAIO/GrammerBase.h"
#include "DATAIO/GrammerHDF5.h"
#include "PDATA/LoaderSettings.h"
#include <functional>
#include <istream>
#include <mutex>
#include <vector>
#include <wx/string.h>

class PDataBlock_cls;

// Serialises the post-process of blocks read at the same time by several readers.
extern std::mutex GCMutexLuaPostProcess;

class DataLoader_cls : public PDataLoaderSettings_cls {
public:
    // The one loader the blocks link to (null when none).
    static DataLoader_cls* Linked();

    DataLoader_cls();
    DataLoader_cls(const DataLoader_cls&) = delete;
    DataLoader_cls& operator=(const DataLoader_cls&) = delete;

    GrammerBase_cls& GetGrammer() { return mGrammer; }
    const GrammerBase_cls& GetGrammer() const { return mGrammer; }
    GrammerHDF5_cls& GetGrammerHDF5() { return mGrammerHDF5; }
    const GrammerHDF5_cls& GetGrammerHDF5() const { return mGrammerHDF5; }
    GrammerPDC_cls& GetGrammerPDC() { return mGrammerPDC; }
    const GrammerPDC_cls& GetGrammerPDC() const { return mGrammerPDC; }
    const DataLoaderInfo_cls& GetInfo() const { return mInfo; }
    int GetOpenedDataType() const override { return mInfo.mDataType; }
    unsigned GetOpenedPNumLimit() const override { return mInfo.mPNumLimit; }

    // Loader settings ("DataLoader" block, after the six layout keys); those the data model
    // reads are in the base.
    wxString mLastOpenedFile;
    unsigned mInterpolateType = 1;
    unsigned mExternalFile = 0;
    unsigned mVariableNumber = 0;
    unsigned mSearchLimit = 0;
    unsigned mPNumLimit = 0;
    float mScaleValue1 = 1;
    unsigned mLogarithm = 0;
    unsigned mPostProcessMode = 0;
    wxString mPostProcessString;

    // Where an open goes: the application's undoable load command (Main_cls::
    // OpenDataFileCommand). Without one, nothing is opened.
    std::function<void(const wxString&)> mOpenDataFileCommand;

    void SetToDefault();
    void ClearModifier();
    bool IsModifierDefault() const;
    void Serialize(wxString& text) const;
    void ReadStrLine(std::wistream& in, const wxString& line);
    // The plain build has no HDF5 reader and none of its settings: a "ReadHDF5" block read from a
    // project or layout of pelistra3-hdf5 is kept as it was and written back in its place, so
    // that a save here loses nothing. Set when a read kept one (the reader of the text says it).
    bool mbKeptHDF5Settings = false;
    bool SaveGrammer(const wxString& path) const;
    bool LoadGrammer(const wxString& path);
    int GetHDF5Order() const;

    // Opening a series (GUI thread).
    void OpenDataFile(const wxString& path);
    // The first file of a numbered pattern (with the series settings), or the name itself.
    wxString FirstFileOf(const wxString& path) const;
    bool OpenDataFileHDF5(const wxString& path);
    bool OpenDataFileMayaPDC(const wxString& path);
    void CopyGrammerHDF5(const GrammerHDF5_cls& from);
    void SetLoadInfo() { mInfo.SetInfo(*this); }
    bool DoesUseID() const { return mInfo.DoesUseID(); }
    bool DoesUseIDLong() const { return mInfo.DoesUseIDLong(); }
    bool DoesUseRadius() const { return mInfo.DoesUseRadius(); }
    bool DoesUseValue1() const { return mInfo.DoesUseValue1(); }
    bool DoesUseColorRGBA() const { return mInfo.DoesUseColorRGBA(); }

    // What a reader needs of the post-process, copied on the GUI thread when it starts.
    struct PostProcessSettings {
        unsigned mode = 0;
        wxString script;
        double nt = 0.0;  // normalised scene time of the snapshot being read
    };
    PostProcessSettings GetPostProcessSettings(int index) const;
    // The Lua post-process of one freshly read block (reader threads), from the reader's copy.
    void DoPostProcess(PDataBlock_cls* block, const PostProcessSettings& settings);
    // The same from the loader's current settings (GUI thread and tests).
    void DoPostProcess(PDataBlock_cls* block);
    // The abort button (GUI thread): a post-process running on a reader stops at its next check,
    // as if it had failed; one that starts later is not touched.
    static void StopRunningPostProcess();
    // Normalised scene time of a snapshot index for the script's nt (set by the owner).
    std::function<double(int)> mNormalisedTimeOfIndex;

private:
    bool KeepHDF5Settings(std::wistream& in, const wxString& line);
    wxString mKeptHDF5Block;  // the block's lines, as read

    // The loader's settings items behind the layout's six in the "DataLoader" block. The
    // readers use the plain fields above; the items take their values when the text is
    // written and give them back when it is read.
    struct Items {
        ConfItemSTR_cls LastOpenedFile;
        ConfItemUINT_cls InterpolateType, ExternalFile, VariableNumber, ReadAsSequence, SearchLimit, PNumLimit;
        ConfItemFLOATARRAY_cls Translate, Scale;
        ConfItemFLOAT_cls ScaleValue1, Jitter;
        ConfItemUINT_cls Logarithm;
        ConfItemINT_cls SequenceInit, SequenceMax, SequenceInterval, SequenceType;
        ConfItemSTR_cls SequenceScript;
        ConfItemUINT_cls PostProcessMode;
        ConfItemSTR_cls PostProcessString;
        ConfItemUINT_cls BitReduction;
        ConfItemINT_cls BitReductionXYZ, BitReductionR, BitReductionValue1, BitReductionVXVYVZ;
    };
    void FieldsToItems() const;
    void ItemsToFields();

    GrammerBase_cls mGrammer{"DataLoad"};
    mutable Items mItems;
    GrammerHDF5_cls mGrammerHDF5;
    GrammerPDC_cls mGrammerPDC;
    DataLoaderInfo_cls mInfo;
    // The post-process text that last failed (guarded by GCMutexLuaPostProcess).
    wxString mstrFailedPostProcess;
};
