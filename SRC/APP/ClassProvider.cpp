// The component registry's getters.
#include "APP/ClassProvider.h"
#include "APP/FrameMain.h"
#include "APP/Main.h"
#include "APPEARANCE/GLAttribute.h"
#include "DATAIO/ReadAttributeBase.h"
#include "DRAW/GLDrawSphere.h"
#include "DRAW/Grid.h"
#include "DRAW/Sphere.h"
#include "DRAW/VBOBaseObject.h"
#include "DRAW/VBOShapes.h"
#include "FILTER/FilterObject.h"
#include "FILTER/FilterTypes.h"
#include "VIEW/ImageIO.h"

// Gives components one place to find each other and holds the shape builders they share. Most of
// the work is following mpCMain to a pointer it owns, so SetMain has to run before those getters
// are used; a few answer from globals or shared readers instead. The shape builders have their own
// life: CreateInstances makes them as the main window is set up, and DeleteInstances removes them
// in that window's destructor, together with the links other classes hold to them.
ClassProvider_cls GCClassProvider;

Sphere_cls* GpCSphere = nullptr;
VBOCube_cls* GpCVBOCube = nullptr;
VBOCylinder_cls* GpCVBOCylinder = nullptr;
VBOCone_cls* GpCVBOCone = nullptr;
VBOSphere_cls* GpCVBOSphere = nullptr;
VBOCircle_cls* GpCVBOCircle = nullptr;
VBOPlane_cls* GpCVBOPlane = nullptr;
VBOTorus_cls* GpCVBOTorus = nullptr;

// GpCSphere alone serves as the mark that the whole set exists, so a second call changes nothing.
// DeleteInstances resets it, after which a new call would build a fresh set.
void ClassProvider_cls::CreateInstances()
{
    if (GpCSphere)
        return;  // once per process
    GpCSphere = new Sphere_cls();
    GpCVBOCube = new VBOCube_cls();
    GpCVBOCylinder = new VBOCylinder_cls();
    GpCVBOCone = new VBOCone_cls();
    GpCVBOSphere = new VBOSphere_cls();
    GpCVBOCircle = new VBOCircle_cls();
    GpCVBOPlane = new VBOPlane_cls();
    GpCVBOTorus = new VBOTorus_cls();
    // The main object links the grids, the sphere drawers and the Object filters to them
    // (Main_cls::LinkStatics); they are dropped here when the shapes go.
}

void ClassProvider_cls::DeleteInstances()
{
    delete GpCSphere;
    delete GpCVBOCone;
    delete GpCVBOCube;
    delete GpCVBOCylinder;
    delete GpCVBOSphere;
    // Deleting a null pointer is harmless, but writing the field is not, hence the test for this
    // one shape.
    if (GpCVBOCircle)
        GpCVBOCircle->mBuffer = 0;  // the buffer went with the views' context, which ends first
    delete GpCVBOCircle;
    delete GpCVBOPlane;
    delete GpCVBOTorus;
    GpCSphere = nullptr;
    GpCVBOCone = nullptr;
    GpCVBOCube = nullptr;
    GpCVBOCylinder = nullptr;
    GpCVBOSphere = nullptr;
    GpCVBOCircle = nullptr;
    // These classes keep their own copies of the pointers, which clearing the globals does not
    // reach; left as they are, they would point to freed objects.
    Grid_cls::mspCircle = nullptr;
    GLDrawSphere_cls::mspCSphereLink = nullptr;
    FilterGrid_cls::mspCSphere = nullptr;
    // The loop variable is a reference to the pointer, so the array itself is cleared and not a
    // copy of each entry.
    for (VBOShapeBuilder_cls*& b : FilterObject_cls::mspCShapeBuilder)
        b = nullptr;
    GpCVBOPlane = nullptr;
    GpCVBOTorus = nullptr;
}

// Null once the main window is gone, because its destructor clears this pointer in the main
// object.
FrameMain_cls* ClassProvider_cls::GetPCFrameMain() const
{
    return mpCMain->mpCFrameMain;
}

CameraPathCtrl_cls* ClassProvider_cls::GetPCCameraPathCtrl() const
{
    return mpCMain->mpCCameraPathCtrl;
}

// The table is indexed by filter type and gives the controller's index: 0 Filtering, 1 Object, 2
// World. Type 7, for instance, gives 2. A new type needs both a table entry and a higher upper
// bound, or it is answered with -1.
int ClassProvider_cls::GetFilterCategoryFromType(int type)
{
    static const int kCategory[15] = {0, 2, 1, 1, 1, 2, 0, 2, 1, 2, 0, 0, 2, 1, 0};
    if (type < 0 || type > 14)
        return -1;
    return kCategory[type];
}

// The -1 of an unknown type is turned into null before the array is indexed. Type 13 gives
// category 1 and so mpCFilterCtrl[1].
FilterCtrl_cls* ClassProvider_cls::GetPCFilterCtrlFromType(int type) const
{
    int category = GetFilterCategoryFromType(type);
    return category < 0 ? nullptr : mpCMain->mpCFilterCtrl[category];
}

LightSRCCtrl_cls* ClassProvider_cls::GetPCLightsSRCCtrl() const
{
    return mpCMain->mpCLightSRCCtrl;
}

StereoGram_cls* ClassProvider_cls::GetPCStereogram() const
{
    return mpCMain->mpCStereoGram;
}

PovRayCtrl_cls* ClassProvider_cls::GetPCPovRayCtrl() const
{
    return mpCMain->mpCPovRayCtrl;
}

Preference_cls* ClassProvider_cls::GetPCPreference() const
{
    return mpCMain->GetPCPreference();
}

Shortcut_cls* ClassProvider_cls::GetPCShortcut() const
{
    return mpCMain->GetPCShortcut();
}

// Comes from the drawing attributes' static link, so it does not depend on mpCMain.
ShaderCtrl_cls* ClassProvider_cls::GetPCShaderCtrl() const
{
    return GLAttribute_cls::mspCShaderCtrl;
}

GraphEditorCtrl_cls* ClassProvider_cls::GetPCGraphEditorCtrl() const
{
    return mpCMain ? mpCMain->mpCGraphEditorCtrl : nullptr;
}

GraphEditorDialogCtrl_cls* ClassProvider_cls::GetPCGraphEditorDialogCtrl() const
{
    return mpCMain ? mpCMain->mpCGraphEditorDialogCtrl : nullptr;
}

// The address of a global object, so it is not null even before a main object is set.
ImageIO_cls* ClassProvider_cls::GetPCImageIO() const
{
    return &GCImgIO;
}

ImgSequence_cls* ClassProvider_cls::GetPCImgSequence() const
{
    return mpCMain->mpCImgSequence;
}

DrawOption_cls* ClassProvider_cls::GetPCDrawOption() const
{
    return mpCMain->mpCDrawOption;
}

LuaMiniCalc_cls* ClassProvider_cls::GetPCLuaMiniCalc() const
{
    return mpCMain->mpCLuaMiniCalc;
}

TimeCtrl_cls* ClassProvider_cls::GetPCTimeCtrl() const
{
    return mpCMain->mpCTimeCtrl;
}

DataLoader_cls* ClassProvider_cls::GetPCDataLoader() const
{
    return mpCMain->mpCDataLoader;
}

PDataSeqCtrl_cls* ClassProvider_cls::GetPCPDataSeqCtrl() const
{
    return mpCMain->mpCPDataSeqCtrl;
}

ReadHDF5Data_cls* ClassProvider_cls::GetPCReadHDF5() const
{
    return &GetSharedReadHDF5();
}

ReadPDCData_cls* ClassProvider_cls::GetPCReadPDC() const
{
    return &GetSharedReadPDC();
}

PeriodicBoundary_cls* ClassProvider_cls::GetPCPeriodic() const
{
    return mpCMain->mpCPeriodic;
}

ConstantPos_cls* ClassProvider_cls::GetPCConstantPos() const
{
    return mpCMain->mpCConstantPos;
}

LuaTable_cls* ClassProvider_cls::GetPCLuaTable() const
{
    return mpCMain->mpCLuaTable;
}

SnapDataModifier_cls* ClassProvider_cls::GetPCSnapDataModifier() const
{
    return mpCMain->mpCSnapDataModifier;
}
