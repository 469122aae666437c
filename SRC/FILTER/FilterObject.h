// The Object filter (type 2): one solid object in the scene (six primitives or meshes imported
// into 16 slots), its display-list cache, material, texture, mesh-index script, stencil shadow
// and POV-Ray text. The particle drawers use it as the glyph of draw types Object and Pseudo
// Object (ObjectGlyph_cls); the Object controller draws and writes it in the scene.
#pragma once
#include "DRAW/ObjectGlyph.h"
#include "DRAW/VBOBaseObject.h"
#include "FILTER/FilterBase.h"
#include "FILTER/FilterTypes.h"
#include "LUA/LuaReadSnapData.h"
#include "POVRAY/PovObjectMesh.h"
#include "VIEW/GLTexture.h"
#include <GL/gl.h>
#include <memory>

class FilterCtrl_cls;
// The main window's "LastFileOBJ=" value, where the mesh chooser starts (null: none).
extern wxString* GpStrLastFileOBJ;
class VBOShapeBuilder_cls;
class wxWindow;

class FilterObject_cls : public FilterBase_cls, public LuaReadSnapData_cls, public ObjectGlyph_cls {
public:
    // Without a controller and a pane: a drawn object only (no panel).
    explicit FilterObject_cls(FilterCtrl_cls* parent = nullptr, wxWindow* pane = nullptr);
    ~FilterObject_cls() override;
    FilterObjectData_cls* GetPCData() override;
    const FilterObjectData_cls* GetData() const;

    // The shared primitive builders (cube, plane, sphere, cylinder, cone, torus) of the registry:
    // linked by Main_cls::LinkStatics, dropped by the registry when its shapes go.
    static VBOShapeBuilder_cls* mspCShapeBuilder[6];
    // Location of the point-size attribute of the point-object program (the views copy it).
    static int msIDPointSize;
    // Display lists compiled by all objects (counts every glNewList; the tests and the bench read it).
    static long long mslListCompiles;

    // The slot lists (mDList), their poses (mPoseMatrix, applied by GLCallSlot) and the identity
    // flag (mbIdentity) are the glyph's (ObjectGlyph_cls).
    // -1 unknown, 0 a list was built, 1 the mesh is unusable (the path field is red).
    int miMeshStatus = -1;
    // Files in the import path's numbered series; -1 while not counted.
    int miMaxSubIndex = -1;

    GLTexture_cls mCTexture;
    PovObjectMesh_cls mCMesh[kSlots];
    // The slot whose mesh (and, once compiled, list) a slot shows: itself, or an earlier slot
    // that read the same file; a slot that shows another's holds no mesh of its own.
    int miMeshSource[kSlots];
    PovObjectMesh_cls& GetSlotMesh(int slot) { return mCMesh[miMeshSource[slot]]; }
    VBOBaseObject_cls mCVBO[kSlots];
    VBOBaseObject_cls mCVBOShadow[kSlots];

    // Mesh-index script ("SubIndexExpression=") in the main and the worker-thread state; the
    // glyph's CallLuaSubIndex and CallLuaSubIndexSubThread run it.
    void OpenLua();
    void CloseLua() { CloseLuaBase(); }
    void OpenLuaSubThread();
    // The same from a copy of the script text taken on the GUI thread (a worker never reads the
    // settings, which the GUI thread may be editing).
    void OpenLuaSubThread(const wxString& expression) override;
    void CloseLuaSubThread() override { CloseLuaBaseSubThread(); }
    wxString GetSubIndexExpression() const override;
    bool IsUseSubIndexLua() const override;
    // The slot the object itself shows (the script at 0, 0, 0 with "MultipleMesh=", else 0).
    int GetCurrentSlot() const;

    int GetTexGridSize() const override;
    bool DoesUseSubTexture() const;
    // Slots in use: 1 without "MultipleMesh=", else the square of the grid size.
    int GetSlotsInUse() const;

    // Drawing (FilterObjectDraw.cpp).
    void GLDraw();
    void GLDrawRealObject(int mesh, double t, int lightNumber, bool copyPass, int pass);
    void GLDrawBody(int mesh, double t, int mode);
    void UpdateDisplayList(int frame, double t) override;
    void GLMakeDisplayList(int slot, int mesh, double t, int mode);
    bool CheckForClearDisplayList(double t);
    void CheckMatrixIdentity();
    void CheckMatrixIdentityForMultiObject(double t);
    // The poses of the slots in use at t (and the identity flag); leaves the data at slot 0's pose.
    void RefreshPoses(double t);
    // Gives the particle attributes the atlas services of the Object filters (main object, once).
    static void LinkAttributeHooks();
    // Calls the list of a slot under its pose; the GL matrix is unchanged afterwards.
    void GLCallSlot(int slot) const;
    void GetColor4fNormal(float (*colours)[4], float value) const;
    void GLDrawSetMaterial(const float* scale) const override;
    void GetGlyphMaterial(Material& out) const override;
    // Back faces culled by "CullFace=" (outside any glBegin).
    void GLSetCullFace() const override;
    void GLDrawSetTexture() override;
    void CheckOverwriteTexture(int slot);
    void CheckOverwriteTextureFull();
    void GLDrawSetShaderBegin(int lightNumber, bool baseColour);
    void GLDrawSetShaderEnd();
    // The affine map as a GL matrix (columns ArrayVector0..2, no translation).
    void GetAffineMatrix(double* m16) const;

    // Shadows (FilterObjectScene.cpp).
    void GLDrawShadow(bool copyPass, int listPosition, int sample);
    void GLDrawMeshShadow();
    void DrawPoint(const float* position, float size, bool);

    // Mesh import (FilterObject.cpp).
    void ReadMesh(int slot, int index);
    void UpdateMaxSubIndex();
    // The file of an index: "ImportPath=" with its one integer field formatted; a path with a
    // bad pattern (any other '%' conversion, or more than one field) is refused: false.
    static bool FormatImportPath(const wxString& pattern, int index, wxString& out);

    // POV-Ray text (FilterObjectScene.cpp).
    // A glyph (force) whose script picks slots also declares the other slots' meshes, one per file.
    void GetStrPovInclude(wxString& out, bool force);
    // slot: the mesh slot written (its pose, and its mesh for an imported object). affineMap off
    // leaves out the affine map: particle glyphs are drawn by the slot's list alone.
    void GetStrPovRealObject(wxString& out, double t, wxString extra, bool copyPass, wxString indent, bool force,
                             bool colourModulation, bool close, int slot = 0, bool affineMap = true);
    void GetStrPovRealObjectTexDeclare(wxString& out, const wxString& name, const float (*colours)[4], int mapKind,
                                       const wxString& finish, const wxString& normal, bool colourModulation);
    // The filter's name with the type word in English, as POV-Ray identifiers use it.
    wxString GetEnglishName();

    // Panel hooks (FilterObjectGUI.cpp): the dialogs of the three buttons.
    void OnSelected();
    void OpenExpressionDialog();
    void UpdateTextCtrlColor();

private:
    // Deletes the list of a slot unless another slot shows it too; the slot's list is unset.
    void ReleaseList(int slot);
    void SetMeshStatus(int status);
    void PostLog(const wxString& text) const;
    // The compiled state (slot 0 carries the settings part).
    int miCompiledType = -1, miCompiledMaterial = -1, miCompiledMapping = -1, miCompiledMultiple = -1;
    unsigned miCompiledTexMatrix = 0;
    float mfCompiledTexTranslate[3] = {0, 0, 0}, mfCompiledTexScale[3] = {0, 0, 0};
    wxString mstrCompiledPath;
    bool mbPatternReported = false;
    wxString mstrLastTexFile;
};
