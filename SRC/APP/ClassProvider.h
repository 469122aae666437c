// The component registry: every component reaches the others through GCClassProvider, which
// follows the main object to the component it owns, to the main window, or to a global.
#pragma once

class Main_cls;
class FrameMain_cls;
class DrawOption_cls;
class FilterCtrl_cls;
class LightSRCCtrl_cls;
class StereoGram_cls;
class PovRayCtrl_cls;
class Preference_cls;
class ShaderCtrl_cls;
class GraphEditorCtrl_cls;
class GraphEditorDialogCtrl_cls;
class ImageIO_cls;
class ImgSequence_cls;
class CameraPathCtrl_cls;
class Shortcut_cls;
class LuaMiniCalc_cls;
class TimeCtrl_cls;
class DataLoader_cls;
class PDataSeqCtrl_cls;
class ReadHDF5Data_cls;
class ReadPDCData_cls;
class PeriodicBoundary_cls;
class ConstantPos_cls;
class LuaTable_cls;
class SnapDataModifier_cls;
class Sphere_cls;
class VBOCube_cls;
class VBOCylinder_cls;
class VBOCone_cls;
class VBOSphere_cls;
class VBOCircle_cls;
class VBOPlane_cls;
class VBOTorus_cls;

// The shared glyph and shape builders, made with the views' shared state.
extern Sphere_cls* GpCSphere;
extern VBOCube_cls* GpCVBOCube;
extern VBOCylinder_cls* GpCVBOCylinder;
extern VBOCone_cls* GpCVBOCone;
extern VBOSphere_cls* GpCVBOSphere;
extern VBOCircle_cls* GpCVBOCircle;
extern VBOPlane_cls* GpCVBOPlane;
extern VBOTorus_cls* GpCVBOTorus;

class ClassProvider_cls {
public:
    Main_cls* mpCMain = nullptr;

    void SetMain(Main_cls* main) { mpCMain = main; }

    Main_cls* GetPCMain() const { return mpCMain; }
    FrameMain_cls* GetPCFrameMain() const;
    CameraPathCtrl_cls* GetPCCameraPathCtrl() const;
    // By filter type: 0, 6, 10, 11, 14 Filtering; 2, 3, 4, 8, 13 Object; 1, 5, 7, 9, 12 World;
    // any other value null.
    FilterCtrl_cls* GetPCFilterCtrlFromType(int type) const;
    static int GetFilterCategoryFromType(int type);
    LightSRCCtrl_cls* GetPCLightsSRCCtrl() const;
    StereoGram_cls* GetPCStereogram() const;
    PovRayCtrl_cls* GetPCPovRayCtrl() const;
    Preference_cls* GetPCPreference() const;
    Shortcut_cls* GetPCShortcut() const;
    ShaderCtrl_cls* GetPCShaderCtrl() const;
    // These two may be asked before a main object exists; they return null then.
    GraphEditorCtrl_cls* GetPCGraphEditorCtrl() const;
    GraphEditorDialogCtrl_cls* GetPCGraphEditorDialogCtrl() const;
    ImageIO_cls* GetPCImageIO() const;
    ImgSequence_cls* GetPCImgSequence() const;
    DrawOption_cls* GetPCDrawOption() const;
    LuaMiniCalc_cls* GetPCLuaMiniCalc() const;
    TimeCtrl_cls* GetPCTimeCtrl() const;
    DataLoader_cls* GetPCDataLoader() const;
    PDataSeqCtrl_cls* GetPCPDataSeqCtrl() const;
    PeriodicBoundary_cls* GetPCPeriodic() const;
    ConstantPos_cls* GetPCConstantPos() const;
    LuaTable_cls* GetPCLuaTable() const;
    SnapDataModifier_cls* GetPCSnapDataModifier() const;
    // The PDC and HDF5 readers are the data loader's shared ones.
    ReadHDF5Data_cls* GetPCReadHDF5() const;
    ReadPDCData_cls* GetPCReadPDC() const;

    // The shared glyphs and shape builders: made once when the views' shared state is set up
    // (before any GL context exists; their GL objects are built on first use in a view).
    static void CreateInstances();
    static void DeleteInstances();
    Sphere_cls* GetGPCSphere() const { return GpCSphere; }
    VBOCube_cls* GetGPCVBOCube() const { return GpCVBOCube; }
    VBOCylinder_cls* GetGPCVBOCylinder() const { return GpCVBOCylinder; }
    VBOCone_cls* GetGPCVBOCone() const { return GpCVBOCone; }
    VBOSphere_cls* GetGPCVBOSphere() const { return GpCVBOSphere; }
    VBOCircle_cls* GetGPCVBOCircle() const { return GpCVBOCircle; }
    VBOPlane_cls* GetGPCVBOPlane() const { return GpCVBOPlane; }
    VBOTorus_cls* GetGPCVBOTorus() const { return GpCVBOTorus; }
};

extern ClassProvider_cls GCClassProvider;
