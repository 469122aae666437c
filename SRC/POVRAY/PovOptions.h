// The POV-Ray export's option objects: the common base with its untagged settings list, and the
// output format with the leading block of the option file. The export controller owns them.
#pragma once
#include "CONFITEM/ConfItem.h"
#include "CONFITEM/ConfItemList.h"
#include <wx/string.h>

class PovRayCtrl_cls;

class PovOptions_cls {
public:
    ConfItemList_cls list;  // untagged: the controller places the lines inside its own block
    virtual ~PovOptions_cls() = default;
    bool ReadStrLine(const wxString& line) { return list.ReadStrLineAll(line); }
    wxString Serialize() const { return list.SerializeAll(); }
};

class PovFormat_cls : public PovOptions_cls {
public:
    static constexpr int OUTPUT_TYPES = 8;
    static const char* const msOutputLabel[OUTPUT_TYPES];  // "PNG(3x8bit)", ...
    static const char msOutputCode[OUTPUT_TYPES];          // N N N S P J E H

    PovRayCtrl_cls* owner;
    ConfItemUINT_cls mCOutputFormat;        // "PovOutputFomat="
    ConfItemINT_cls mCWidth;                // "PovCameraWidth="
    ConfItemINT_cls mCHeight;               // "PovCameraHeight="
    ConfItemBOOL_cls mCAntialias;           // "PovAntialias="
    ConfItemBOOL_cls mCDisplay;             // "PovDisplay="
    ConfItemBOOL_cls mCPauseWhenDone;       // "PovPauseWhenDone="
    ConfItemBOOL_cls mCJitter;              // "PovJitter="
    ConfItemBOOL_cls mCOutputAlpha;         // "PovOutputAlpha="
    ConfItemFLOAT_cls mCAntiAliasThreshold; // "PovAntiAliasThreshold="
    ConfItemINT_cls mCAntiAliasDepth;       // "PovAntiAliasDepth="
    ConfItemFLOAT_cls mCJitterAmount;       // "PovJitterAmount="
    ConfItemBOOL_cls mCFastColoring;        // "PovFastColoring="
    ConfItemBOOL_cls mCLineUnicolor;        // "PovLineUnicolor="
    ConfItemBOOL_cls mCFileAbsolute;        // "PovFileAbsolute="
    ConfItemUINT_cls mCBoundingMethod;      // "PovBoundingMethod="

    explicit PovFormat_cls(PovRayCtrl_cls* owner);
    void SetToDefault();
    // The option-file lines of the format; iniPath is the option file being written, stereo
    // 0 mono, 1 left, 2 right.
    wxString GetStrPovFormat(const wxString& iniPath, int stereo) const;
};
