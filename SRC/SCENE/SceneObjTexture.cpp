// Material and texture settings: the keys and curves an owner registers, the curves' text, the
// texture file of a slot with its image sequence and Lua time sheet, and the thumbnails.
#include "SCENE/SceneObjTexture.h"
#include "BASE/UpdateBits.h"
#include "BASE/MsgBox.h"
#include "BASE/UndoManager.h"
#include "PARAM/Parameters.h"
#include "PARAM/TimeCtrl.h"
#include "PDATA/ParticleRecords.h"
#include <climits>
#include <cmath>

// Holds a material's settings and works out which texture file a slot shows at a given frame. An
// owner first calls AppendDefaultItems, which binds the settings to keys in its list and creates
// the colour curves; until then the curve text methods have nothing to loop over. For an image
// sequence, GetStrTexFile checks the pattern, scans for files only when pattern or offset changes,
// passes the frame through the Lua time sheet and fits the result to the sequence length.
// Thumbnails are a separate path, fed with pixels by the caller.
void (*SceneObjTexture_cls::msfnDetachDialog)(TexPropertyGUI_cls*) = nullptr;

SceneObjTexture_cls::SceneObjTexture_cls() = default;

SceneObjTexture_cls::~SceneObjTexture_cls()
{
    // A dialog still bound to our settings must not write into them after we are gone.
    if (mpCTextureDialog && msfnDetachDialog)
        msfnDetachDialog(mpCTextureDialog);
    mpCTextureDialog = nullptr;
    // The texture window's edits point into our settings: an undo after we are gone (a deleted
    // filter, closed data, a re-read project) must not write into freed memory.
    UndoManager_cls::DropCommandsOn(this, sizeof *this);
}

// Items are registered by address, so this object has to outlive the list's use of them. The
// prefix goes in front of each key, which lets one list hold several sets of settings without a
// clash.
void SceneObjTexture_cls::AppendDefaultItems(ConfItemList_cls& list, int ownerKind, const wxString& prefix)
{
    mOwnerKind = ownerKind;
    const wxString& p = prefix;
    list.Add(&mCShaderType, p + "ShaderType=", "2");
    list.Add(&mCGasShader, p + "GasShader=", "0");
    list.Add(&mCPointShader, p + "PointShader=", "0");
    list.Add(&mCUseDepthMask, p + "UseDepthMask=", "0");
    list.Add(&mCUseDepthMaskPoint, p + "UseDepthMaskPoint=", "1");
    list.Add(&mCUseDepthMaskLine, p + "UseDepthMaskLine=", "1");
    list.Add(&mCUseDissolve, p + "UseDissolve=", "0");
    list.Add(&mCUseDissolveObj, p + "UseDissolveObj=", "0");
    list.Add(&mCUseDissolvePoint, p + "UseDissolvePoint=", "0");
    list.Add(&mCUseDissolveLine, p + "UseDissolveLine=", "0");
    list.Add(&mCDistantDependent, p + "DistantDependent=", "0");
    list.Add(&mCBaseDistance, p + "BaseDistance=", "10");
    list.Add(&mCShininess, p + "Shininess=", "10");
    list.Add(&mCCartoonBold, p + "CartoonBold=", "0.2");
    list.Add(&mCOutlineBold, p + "OutlineBold=", "0");
    list.Add(&mCAlphaClipping, p + "AlphaClipping=", "0.01");
    list.Add(&mCScatterAmbient, p + "ScatterAmbient=", "0.5");
    list.Add(&mCCustomParam[0], p + "CustomParam0=", "0");
    list.Add(&mCCustomParam[1], p + "CustomParam1=", "0");
    list.Add(&mCCustomParam[2], p + "CustomParam2=", "0");
    list.Add(&mCTransmitType, p + "TransmitType=", "0");
    list.Add(&mCAlpha, p + "Alpha=", "1");
    list.Add(&mCAlphaLine, p + "AlphaLine=", "1");
    list.Add(&mCWidthLine, p + "WidthLine=", "4");
    list.Add(&mCReflectType, p + "ReflectType=", "0");
    list.Add(&mCReflectMin, p + "ReflectMin=", "0.2");
    list.Add(&mCReflectMax, p + "ReflectMax=", "0.5");
    list.Add(&mCReflectFresnel, p + "ReflectFresnel=", "0");
    list.Add(&mCReflectConserve, p + "ReflectConserve=", "0");
    list.Add(&mCIOR, p + "IOR=", "1");
    list.Add(&mCEmission, p + "Emission=", "0");
    list.Add(&mCAbsorption, p + "Absorption=", "0");
    list.Add(&mCScattering, p + "Scattering=", "0");
    list.Add(&mCSamples, p + "Samples=", "4");
    list.Add(&mCPhotonTarget, p + "PhotonTarget=", "0");
    list.Add(&mCPhotonCollect, p + "PhotonCollect=", "0");
    list.Add(&mCTexFormat0, p + "TexFormat0=", "NONE");
    list.Add(&mCTexFormat1, p + "TexFormat1=", "NONE");
    list.Add(&mCMapping, p + "Mapping=", "0");
    list.Add(&mCTextureMatrix, p + "TextureMatrix=", "0");
    list.Add(&mCTextureSize, p + "TextureSize=", "0");
    list.Add(&mCUseImgSeq, p + "UseImgSeq=", "0");
    list.Add(&mCImgSeqRepeat, p + "ImgSeqRepeat=", "0");
    list.Add(&mCImgSeqOffset, p + "ImgSeqOffset=", "0");
    // A negative length stands for as many files as are found, and 0 for the pattern taken as a
    // plain file name; see GetStrTexFile.
    list.Add(&mCImgSeqLength, p + "ImgSeqLength=", "-1");
    list.Add(&mCImgFrameBase, p + "ImgFrameBase=", "0");
    // This text becomes the body of a Lua function, so it needs its own return. The default hands
    // the sequence frame back unchanged.
    list.Add(&mCTimeSheetExpression, p + "TimeSheetExpression=", "return seqFrame");
    list.Add(&mCLightRecieve, p + "LightRecieve=", "1 1 1 1 1 1 1");
    list.Add(&mCCastShadowRespective, p + "CastShadowRespective=", "1 1 1 1 1 1 1");
    list.Add(&mCTextureScale, p + "TextureScale=", "1 1 1");
    list.Add(&mCTextureTranslate, p + "TextureTranslate=", "0 0 0");
    list.Add(&mCTextureInterpolate, p + "TextureInterpolate=", "1");
    list.Add(&mCTextureWrap, p + "TextureWrap", "0");  // the stored key has no "="
    list.Add(&mCFogRecieve, p + "FogRecieve=", "1");
    list.Add(&mCCastShadow, p + "CastShadow=", "1");
    list.Add(&mCShadowLength, p + "ShadowLength=", "20");
    // The prefix is joined outside Format, so a '%' in it is not read as a format field.
    for (int i = 0; i < 2; ++i) {
        list.Add(&mCNormalPattern[i], p + wxString::Format("NormalPattern%d=", i), "0");
        list.Add(&mCNormalDegree[i], p + wxString::Format("NormalDegree%d=", i), "0.3");
        list.Add(&mCNormalScale[i], p + wxString::Format("NormalScale%d=", i), "1");
    }

    static const char* const kMedia[3] = {"Emission", "Absorption", "Scattering"};
    static const char* const kCustom[3] = {"Custom0", "Custom1", "Custom2"};
    static const char* const kCustomColour[3] = {"0.5 1.0 1.0 1", "1.0 0.5 1.0 1", "1.0 1.0 0.5 1"};
    // Emptied first so that a second call leaves three curves in each list, not six. Pointers
    // obtained from the earlier curves must not be kept across this call.
    mvpCMediaCurves.clear();
    mvpCCustomCurves.clear();
    for (int i = 0; i < 3; ++i)
        mvpCMediaCurves.emplace_back(new ColorCurve_cls(p + kMedia[i], kMedia[i], "1.0 1.0 1.0 1", -1, nullptr));
    for (int i = 0; i < 3; ++i)
        mvpCCustomCurves.emplace_back(new ColorCurve_cls(p + kCustom[i], kCustom[i], kCustomColour[i], -1, nullptr));
}

void SceneObjTexture_cls::SerializeColor(wxString& out) const
{
    for (const auto& c : mvpCMediaCurves)
        out += c->Serialize();
    for (const auto& c : mvpCCustomCurves)
        out += c->Serialize();
}

// Offers the line to the curves in turn and stops at the first that accepts it. False means no
// curve took it, so the caller can try the line elsewhere.
bool SceneObjTexture_cls::ReadStrLine(std::wistream& in, const wxString& line)
{
    for (const auto& c : mvpCMediaCurves)
        if (c->ReadStrLine(in, line))
            return true;
    for (const auto& c : mvpCCustomCurves)
        if (c->ReadStrLine(in, line))
            return true;
    return false;
}

// The result can be read as four floats: a missing curve or one with fewer than four components
// gives opaque white. The pointer leads into the curve or to a static array, so the caller must
// not free it, nor keep it longer than the curve.
const float* SceneObjTexture_cls::GetCustomColor(int slot) const
{
    static const float kFallback[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const ColorCurve_cls* c = GetCustomCurve(slot);
    return c && c->mCConstantColor.mDim >= 4 ? c->mCConstantColor.mValues : kFallback;
}

// The sizes and the aspect are written even when null is returned for an empty size. The aspect is
// height over width, so 200 by 100 gives 0.5, and a width of 0 gives 0 without dividing.
unsigned char* SceneObjTexture_cls::MallocData(int& width, int& height, float& aspect, int sizeWidth,
                                               int sizeHeight) const
{
    width = sizeWidth;
    height = sizeHeight;
    aspect = width != 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
    if (width <= 0 || height <= 0)
        return nullptr;
    // The caller owns this buffer and releases it with delete[]. Its bytes are not initialised, at
    // three per pixel; the cast makes the product a size_t so that it is not computed in int.
    return new unsigned char[static_cast<size_t>(width) * height * 3];
}

// ---- Texture file and image sequence ----

bool SceneObjTexture_cls::CheckSequencePattern(const wxString& pattern, wxString& literal, wxString& message)
{
    // The one number field is ours to fill; every other '%' would make the name depend on how
    // some formatter reads it, so only "%%" (a literal '%') is taken besides the field.
    literal.clear();
    // Counts the real number fields while the literal is built. For "a%%b%03d.png" the literal
    // becomes "a%b%03d.png", with one field at position 3. A pattern with no field at all is
    // accepted too.
    int fields = 0;
    size_t fieldPos = 0;
    const size_t n = pattern.length();
    for (size_t i = 0; i < n; ++i) {
        const wxUniChar c = pattern[i];
        if (c != '%') {
            literal += c;
            continue;
        }
        if (i + 1 < n && pattern[i + 1] == '%') {
            literal += '%';
            ++i;
            continue;
        }
        // The length is 2 for "%d" and 4 for forms such as "%03d"; it stays 0 for anything else,
        // including "%3d" and "%0d". The index tests come first so that a '%' near the end never
        // reads past the pattern.
        size_t len = 0;
        if (i + 1 < n && pattern[i + 1] == 'd')
            len = 2;
        else if (i + 3 < n && pattern[i + 1] == '0' && pattern[i + 2] >= '1' && pattern[i + 2] <= '9' &&
                 pattern[i + 3] == 'd')
            len = 4;
        if (len == 0) {
            message = "The image sequence \"" + pattern +
                      "\" holds a '%' that is not a number field (allowed: %d, %0Nd and %% for a '%').";
            return false;
        }
        if (++fields > 1) {
            message = "The image sequence \"" + pattern + "\" holds more than one number field.";
            return false;
        }
        // Measured in the literal, not in the pattern, because each "%%" before the field has
        // shrunk by one character.
        fieldPos = literal.length();
        literal += pattern.Mid(i, len);
        // One less than the field, as the loop's own increment steps over the last character.
        i += len - 1;
    }
    // A '%' that came from "%%" must not be taken for the number field.
    size_t pos = 0, len = 0;
    int digits = 0;
    const bool found = FileSequence_cls::FindNumberField(literal, pos, len, digits);
    // Both the presence and the place of the field must agree with the count above. For "%%d.png"
    // the literal is "%d.png" while no field was counted, so finding one there refuses the
    // pattern.
    if (found != (fields == 1) || (found && pos != fieldPos)) {
        message = "The image sequence \"" + pattern + "\" is ambiguous: a literal '%' reads as a number field.";
        return false;
    }
    return true;
}

// Opens a Lua state for this one call, defines the user's text as a function, runs it and closes
// the state again, so nothing the sheet stores in Lua globals lasts to the next frame. Whenever no
// usable number comes back, the incoming frame is returned.
int SceneObjTexture_cls::RunTimeSheet(int frame)
{
    // The line break before "end" matters: without it, a sheet closing with a "--" comment would
    // swallow the "end" and fail to compile.
    const wxString chunk = "function script(seqFrame, frame, subFrame, PNum)\n" + mCTimeSheetExpression.mStr +
                           "\nend\n";
    mCTimeSheetLua.OpenLuaBase(chunk);
    lua_State* L = mCTimeSheetLua.GetLuaState();
    if (!L)
        return frame;
    int result = frame;
    const TimeCtrl_cls* clock = Parameters_cls::mspCTimeCtrlLink;
    // The acquire load makes data written before a matching release store of this pointer visible
    // before particleNum is read. Without a snapshot the sheet gets 0 particles.
    const SnapRecords_cls* snap = LuaReadSnapData_cls::mspCSnapShotLink.load(std::memory_order_acquire);
    lua_getglobal(L, "script");
    if (!lua_isfunction(L, -1)) {
        // The chunk did not compile or run: its message lies below the non-function.
        lua_pop(L, 1);
        // With the non-function popped, an empty stack means that Lua left no message, so one is
        // pushed for CheckErrorMessage to find.
        if (lua_gettop(L) == 0)
            lua_pushstring(L, "the time sheet defines no function");
        LuaBase_cls::CheckErrorMessage(L, "SceneObjTexture::");
    } else {
        // The push order has to match the parameter list in the chunk: seqFrame, frame, subFrame,
        // PNum. A missing clock gives 0 for the middle two.
        lua_pushnumber(L, frame);
        lua_pushnumber(L, clock ? clock->miFrame : 0);
        lua_pushnumber(L, clock ? clock->miInterpStep : 0);
        lua_pushnumber(L, snap ? snap->particleNum : 0);
        if (LuaBase_cls::PCall(L, 4, 1) != LUA_OK) {
            LuaBase_cls::CheckErrorMessage(L, "SceneObjTexture::");
        } else if (lua_isnumber(L, -1)) {
            // lua_isnumber also accepts numeric strings, so a returned "7" counts as 7.
            const double v = lua_tonumber(L, -1);
            // Converting a double outside int's range is undefined in C++, so such values are
            // clamped first; NaN and infinities keep the incoming frame. Fractions are cut towards
            // zero: 3.9 gives 3.
            if (std::isfinite(v))
                result = v >= INT_MAX ? INT_MAX : (v <= INT_MIN ? INT_MIN : static_cast<int>(v));
        } else {
            lua_pushstring(L, "the time sheet returned no number");
            LuaBase_cls::CheckErrorMessage(L, "SceneObjTexture::");
        }
    }
    mCTimeSheetLua.ClearLuaStack();
    mCTimeSheetLua.CloseLuaBase();
    return result;
}

// A frame of -1 means the current time. Only then is the sequence switch consulted; any other
// frame goes straight to the sequence. Sequences always use slot 0's pattern, whichever slot is
// asked for. An empty result means there is no file to load.
wxString SceneObjTexture_cls::GetStrTexFile(int slot, int frame)
{
    if (frame == -1) {
        if (!mCUseImgSeq.mValue)
            return slot == 1 ? mCTexFormat1.mStr : mCTexFormat0.mStr;
        NoteFrameDependentUse();  // a file per frame
        const TimeCtrl_cls* clock = Parameters_cls::mspCTimeCtrlLink;
        frame = !clock ? 0
                       : (mCImgFrameBase.mValue == 1 ? clock->GetOffsetForImgSeqWA(-1, -1)
                                                     : clock->GetOffsetForImgSeq(-1, -1));
    }
    const wxString& pattern = mCTexFormat0.mStr;
    // Finding the files is done only when the pattern or the offset differs from the last call, as
    // this method may run for every frame.
    if (pattern != mstrCachedPattern || mCImgSeqOffset.mValue != miCachedOffset) {
        wxString literal, message;
        if (!CheckSequencePattern(pattern, literal, message)) {
            // A refused pattern is remembered so that its message appears once, not again when
            // only the offset changes. Accepting a pattern clears the memory.
            if (mstrRefusedPattern != pattern) {
                mstrRefusedPattern = pattern;
                MsgBox(nullptr, message, wxString("Texture"));
            }
            mCImageSequence = FileSequence_cls();
            mCImageSequence.miFileCount = 0;
        } else {
            mstrRefusedPattern.clear();
            mCImageSequence = FileSequence_cls();
            mCImageSequence.Set(literal, mCImgSeqOffset.mValue, 1);
            mCImageSequence.CalcMaxOffset(true);
            // The scan's first number replaces the user's offset, so the setting itself can change
            // here.
            mCImgSeqOffset.mValue = mCImageSequence.miInitialNumber;
        }
        mstrCachedPattern = pattern;
        // Has to follow the write-back above. If the scan turned an offset of 0 into 5 and 0 were
        // cached, the next call would see a difference and scan again.
        miCachedOffset = mCImgSeqOffset.mValue;
    }
    if (!mstrRefusedPattern.empty())
        return wxString();
    int length = mCImgSeqLength.mValue;
    // Answered before the file count is looked at, so a single file name works here even when no
    // sequence was found.
    if (length == 0)
        return pattern;
    const int count = mCImageSequence.miFileCount;
    if (count <= 0)
        return wxString();
    if (length < 0)
        length = count;
    // Run only after the early returns, so no Lua state is opened when there is no file to choose
    // from.
    frame = RunTimeSheet(frame);
    // Length is above 0 by now, so the remainder cannot divide by zero. With length 5, frame 12
    // becomes 2 when repeating and 4, the last image, when not.
    if (mCImgSeqRepeat.mValue)
        frame %= length;
    else if (frame >= length)
        frame = length - 1;
    return mCImageSequence.GetModifiedStr(frame, 0, wxString());
}

// ---- Thumbnails ----

bool SceneObjTexture_cls::UpdateThumbnail(int slot, const unsigned char* rgb, const unsigned char* alpha,
                                          int sourceWidth, int sourceHeight, int w, int h, const wxString& name)
{
    // Unusable source data leaves the existing thumbnail as it is, whereas an empty target size,
    // tested next, clears both thumbnail and name.
    if (slot < 0 || slot > 1 || !rgb || sourceWidth <= 0 || sourceHeight <= 0)
        return false;
    MaterialThumbnail_cls& t = mCThumbnails[slot];
    if (w <= 0 || h <= 0) {
        t = MaterialThumbnail_cls();
        mstrThumbnailNames[slot].clear();
        return false;
    }
    const double W = sourceWidth, H = sourceHeight;
    // Filled aside and swapped in at the end, so the old thumbnail stays whole until the new one
    // is complete.
    std::vector<unsigned char> out(static_cast<size_t>(w) * h * 3);
    for (int i = 0; i < h; ++i) {
        unsigned char* row = &out[static_cast<size_t>(i) * w * 3];
        // Fitted to the thumbnail's width, aspect kept, centred vertically.
        const double f = (static_cast<double>(i) / h - 0.5) * (static_cast<double>(h) / w) / (H / W) + 0.5;
        // The value f is the row's place in the source, from 0 to 1; rows outside are filled with
        // grey. A 200 by 100 source in a 100 by 100 thumbnail shows in rows 25 to 74. A source of
        // 100 by 200 fills all rows instead and loses its top and bottom quarters.
        if (f < 0.0 || f >= 1.0) {
            std::fill(row, row + static_cast<size_t>(w) * 3, static_cast<unsigned char>(128));
            continue;
        }
        // Takes the nearest pixel by truncation, without smoothing; the minimum keeps the index on
        // the last row at most.
        const int y = std::min(sourceHeight - 1, static_cast<int>(f * H));
        for (int j = 0; j < w; ++j) {
            const int x = std::min(sourceWidth - 1, static_cast<int>(static_cast<double>(j) / w * W));
            const size_t from = static_cast<size_t>(y) * sourceWidth + x;
            unsigned char* to = row + static_cast<size_t>(j) * 3;
            if (!alpha) {
                to[0] = rgb[from * 3];
                to[1] = rgb[from * 3 + 1];
                to[2] = rgb[from * 3 + 2];
                continue;
            }
            // Over a checkerboard of 10-pixel squares, so transparency shows.
            const double a = alpha[from] / 255.0;
            // The square at the top left is the darker 102 and its neighbours are 153. A channel
            // of 200 with alpha 51 (a = 0.2) over 102 gives 40 + 81.6, stored as 121.
            const double k = ((i % 20 >= 10) == (j % 20 < 10)) ? 153.0 : 102.0;
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<unsigned char>(std::floor(rgb[from * 3 + c] * a + k * (1.0 - a)));
        }
    }
    t.width = w;
    t.height = h;
    t.rgb.swap(out);
    // The return value reports a change of name, not of pixels: new pixels under the same name are
    // stored but still give false.
    if (name != mstrThumbnailNames[slot]) {
        mstrThumbnailNames[slot] = name;
        return true;
    }
    return false;
}
