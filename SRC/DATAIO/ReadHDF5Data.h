// The HDF5 particle reader: the structure of a file (attributes, groups, datasets, named
// types), the match of names against the "ReadHDF5" tags, the structure check into an HDF5
// layout, the index list and the copy of one step into a snapshot's arrays. The file access
// itself lives in the program variant (HDF5Support.cpp with the library, HDF5SupportNone.cpp
// without it, where every read reports failure); everything here works on the lists.
#pragma once
#include "DATAIO/ReadAttributeBase.h"
#include "PDATA/BasicDataPointers.h"
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include <wx/string.h>

class GrammerHDF5_cls;

// One attribute as texts.
class AttribItem_cls {
public:
    wxString mOwner;  // the carrying group's name, "File" for the root
    wxString mType;
    wxString mName;
    wxString mValue;
    float mFloat = 0;
    int32_t mInt = 0;
    bool mIsFloat = false;  // a float or double scalar
    bool mIsInt = false;    // an int or uint scalar
};

enum HDF5EntryKind : int { HDF5_GROUP = 0, HDF5_DATASET = 1, HDF5_TYPE = 2 };

// One entry of the walk: a group, a dataset or a named type.
class DataSetAndName_cls {
public:
    std::string mName;
    std::string mPath;  // full path in the file, used to open the dataset again
    int mKind = HDF5_DATASET;
    wxString mKindText;
    wxString mInfo;             // datasets: type text and dimensions, "float(1000x3)"
    std::vector<int64_t> mDims; // datasets only
    bool mNumeric = false;      // a dataset of a numeric (integer or float) type
    // Whether the file holds storage for the dataset's size (a thousandfold compression at
    // most): a huge extent over an empty or tiny file is no reason to allocate.
    bool mBacked = true;

    bool IsGroup() const { return mKind == HDF5_GROUP && mName != "Header"; }
    int GetDimension() const { return static_cast<int>(mDims.size()); }
    // The rows the dataset really holds: its elements over the size of one row, so that an
    // extent such as 268435456 x 0 x 1 (no elements at all) has no rows. -1 without dimensions.
    int64_t GetFirstDimension() const;
    int64_t GetNPoints() const;
    wxString GetStrDim() const;
};

// Element types the copies ask the library to convert to.
enum HDF5MemType : int { HDF5_MEM_FLOAT = 0, HDF5_MEM_INT = 1, HDF5_MEM_UCHAR = 2 };

class ReadHDF5Data_cls : public ReadAttributeBase_cls {
public:
    ReadHDF5Data_cls();
    ~ReadHDF5Data_cls();

    ConfItemSTR_cls mTagIndex;
    std::vector<std::unique_ptr<AttribItem_cls>> mAttributes;
    std::vector<std::unique_ptr<DataSetAndName_cls>> mEntries;
    std::vector<int32_t> mIndexList;
    bool mHasIndexList = false;
    int64_t mPNum = 0;  // the limit for dataset lengths of the step being copied
    wxString mPath;

    // 0 when the file is not an HDF5 file (or cannot be read), 1 otherwise.
    int ReadHDF5Data(const wxString& path);
    bool CheckGrammer(GrammerHDF5_cls& layout);
    // Copies step k (n particles) into that step's arrays.
    void ReadHDF5DataBody(GrammerHDF5_cls& layout, int step, int64_t n, int interpolateType,
                          const BasicDataPointers_cls& arrays);
    void MakeIndexList(GrammerHDF5_cls& layout, int step);
    void CheckIndexList(int64_t m);
    void MakeSimpleIndexListIfNeeded(int64_t m);
    bool CopyHDF5Data3Dim(float (*target)[3], int step, const wxString& tag);
    bool CopyHDF5Data1DimFloat(float* target, int step, const wxString& tag);
    bool CopyHDF5Data1DimInt(int32_t* target, int step, const wxString& tag);
    bool CopyHDF5Data1DimUC(uint8_t* target, int step, const wxString& tag);

    const DataSetAndName_cls* GetPCDataSet(const wxString& name, int step) const;
    int64_t GetPNum(int step, const wxString& name) const;
    const AttribItem_cls* GetPCAttrib(const wxString& name, int k) const;
    wxString GetStrNthGroupName(int k) const;
    int GetGroupCount() const;
    void SetTagByMeneId(int menuId, int row, int list);
    void CloseProcess();

    // A file's structure is first walked in a child process (HDF5 build): a walk that crashes or
    // outlasts this many seconds refuses the file with a message naming it.
    static std::atomic<double> msChildWalkTimeoutSeconds;
    // The child is the walk program pelistra3-hdf5-walk (beside the running program, or the
    // build's own), given the file name; without it HDF5 files are not opened. msWalkProgram,
    // when not empty, names another program to run instead (tests run one that fails).
    static std::string msWalkProgram;
    // The walk alone, as the child makes it: 0 when it ended normally, 1 on a read error.
    static int WalkStructureOnly(const std::string& name);
    // The "ReadHDF5" block as the HDF5 build writes it with every name at its default.
    static wxString DefaultTagBlock();

private:
    // Library side (variant files): the structure walk, and one dataset read whole and
    // converted; false with a text in the error when it cannot be read.
    bool ReadStructure(const wxString& path);
    bool ReadDataSetWhole(const DataSetAndName_cls& entry, HDF5MemType type, void* out, size_t elements);
    bool CopyDataSet(void* target, size_t elementBytes, int components, HDF5MemType type, int step,
                     const wxString& tag);
    void AddTags();
};

// True in the build that has the HDF5 library (the variant object decides).
bool HDF5ReaderAvailable();
