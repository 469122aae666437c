// The "Texture" tool window: edits one material (a particle type's or a drawn-object filter's) at a
// time on eleven pages; every row is bound to one setting of the connected material, the pages
// show the rows that fit its owner kind, and a destroyed material leaves the window empty.
#pragma once
#include "SCENE/SceneObjTexture.h"
#include "WIDGET/DialogEXKey.h"
#include "WIDGET/HookItem.h"
#include <functional>
#include <memory>
#include <vector>

class TexPropertyCtrl_cls;
class MultiInputPanel_cls;
class ColorCurveBtn_cls;
class BitmapPanel_cls;
class wxNotebook;

class TexPropertyGUI_cls : public wxDialogEXKey, public HookItem_cls {
public:
    TexPropertyGUI_cls(TexPropertyCtrl_cls* ctrl, wxWindow* parent);
    ~TexPropertyGUI_cls() override;

    // A material that goes away while this dialog shows it: the dialog shows nothing (the main
    // object installs it as SceneObjTexture_cls::msfnDetachDialog).
    static void DetachDialog(TexPropertyGUI_cls* dialog);
    // Shows material (null: nothing) under the owner's name.
    void ReconnectTexture(SceneObjTexture_cls* material, const wxString& name);
    void ReconnectBase(SceneObjTexture_cls* material);
    void UpdateValuesAll();
    void RecalcSize();
    void HideAndShowObject();
    void HideAndShowBillboard();
    void HideAndShowPoint();
    void HideAndShowLine();
    void HideAndShowBump();
    void HideAndShowMirror();
    void HideAndShowInterior();
    void HideAndShowTexFormat();
    void UpdateThumbnail(int slot);
    // The thumbnails whose file changed (after the paint that loaded it).
    void CheckThumbnail();

    void HookFunc01(int item, void* p) override;  // ".." or a thumbnail: choose a texture file
    void HookFunc02(int item, void* p) override;  // "Default"
    void HookFunc03(int item, void* p) override;  // "Clear" (0, 1) or the custom shader editor (2)
    void HookFunc04(int item, void* p) override;  // the time sheet editor
    void HookFuncHS(int item, void* p) override;

    // The texture file last chosen (the chooser starts there when the slot has no file).
    static wxString msstrLastTexturePath;

    TexPropertyCtrl_cls* ctrl;
    SceneObjTexture_cls* connectedTexture = nullptr;
    wxNotebook* drawBook = nullptr;
    wxNotebook* materialBook = nullptr;
    wxNotebook* lightBook = nullptr;
    MultiInputPanel_cls *objectPanel = nullptr, *billboardPanel = nullptr, *pointPanel = nullptr, *linePanel = nullptr;
    MultiInputPanel_cls *texturePanel = nullptr, *bumpPanel = nullptr, *mirrorPanel = nullptr, *interiorPanel = nullptr;
    MultiInputPanel_cls *photonsPanel = nullptr, *recievePanel = nullptr, *castPanel = nullptr;
    ColorCurveBtn_cls *emissionButton = nullptr, *absorptionButton = nullptr, *scatteringButton = nullptr;
    ColorCurveBtn_cls* customButton = nullptr;
    BitmapPanel_cls* thumbnailPanels[2] = {};
    wxString shownThumbnailNames[2];
    wxString titlePrefix;

    // Row and item indices the rules address.
    int objShaderRow = 0, objSmooth = 0, objEdge = 0, objOutline = 0, objShininess = 0, objTransmit = 0, objAlpha = 0,
        objCustomRow = 0, objCustomValue = 0, objEditor = 0;
    int bbShaderRow = 0, bbSmooth = 0, bbDepth = 0, bbClip = 0, bbAmbient = 0;
    int ptShaderRow = 0, ptSmooth = 0, ptDepth = 0, ptSizeRow = 0;
    int lnRow = 0, lnSmooth = 0, lnDepth = 0, lnAlpha = 0;
    int bumpDegree[2] = {}, bumpScale[2] = {};
    int mirrorMin = 0, mirrorMax = 0, mirrorFresnelRow = 0, mirrorFresnel = 0;
    int interiorRows[3] = {};
    int texFile0Row = 0, texFile1Row = 0, texThumbRow = 0, texThumb[2] = {}, texSizeRow = 0, texInterp = 0,
        texMapping = 0, texMatrixChoice = 0, texTranslate = 0, texScale = 0, texSequence = 0, texUse = 0,
        texOffset = 0, texFrameBase = 0, texBrowse[2] = {}, texClear[2] = {}, texDefault = 0, texEditor = 0;
    int recieveFog = 0;

private:
    // One bound item: how to find its variable in a material.
    struct Binding {
        MultiInputPanel_cls* panel;
        int item;
        std::function<void*(SceneObjTexture_cls*)> variable;
    };
    std::vector<Binding> mvBindings;
    // Bound while nothing is connected: the defaults.
    std::unique_ptr<SceneObjTexture_cls> placeholders;
    ConfItemList_cls placeholderList;
    bool placeholderFog = false;
    bool placeholderSmooth = false;
    bool* SmoothSwitch();

    int BindItem(MultiInputPanel_cls* p, int type, std::function<void*(SceneObjTexture_cls*)> variable, const wxString& label);
    int BindList(MultiInputPanel_cls* p, std::function<void*(SceneObjTexture_cls*)> variable, unsigned count,
                 wxString* labels, const wxString& label);
    int BindSlider(MultiInputPanel_cls* p, int type, std::function<void*(SceneObjTexture_cls*)> variable,
                   const wxString& label, double min, double max, double step);
    MultiInputPanel_cls* NewPage(wxNotebook* book, int labelWidth);
    void SetMNumObject(wxNotebook* book);
    void SetMNumBillboard(wxNotebook* book);
    void SetMNumPoint(wxNotebook* book);
    void SetMNumLine(wxNotebook* book);
    void SetMNumTexFormat(wxNotebook* book);
    void SetMNumBump(wxNotebook* book);
    void SetMNumMirror(wxNotebook* book);
    void SetMNumInterior(wxNotebook* book);
    void SetMNumPhotons(wxNotebook* book);
    void SetMNumRecieve(wxNotebook* book);
    void SetMNumCast(wxNotebook* book);
    void RebindCustom();
    void RequestRedrawAndRefresh();
    SceneObjTexture_cls* Shown() const { return connectedTexture ? connectedTexture : placeholders.get(); }
    std::vector<MultiInputPanel_cls*> Pages() const;
};
