// The camera object "Camera" and its path: defaults, lens values and the project block.
#include "SCENE/CameraPath.h"
#include <cwchar>
#include "BASE/InputStream.h"
#include "PARAM/ParamGroup.h"
#include "PARAM/ParamUndo.h"

namespace {
const wxString kLens[3] = {"VAngle", "Clip Min", "Clip Max"};
}  // namespace

CameraPath_cls::CameraPath_cls()
    : SceneObj_cls("Camera", true, true), propertyGroup(new ParamGroup_cls("Camera Property", 3, kLens, 0x10006, false))
{
    pickId = 0;
    propertyGroup->mpCSceneObj = this;
    // The camera never has a parent: its list holds only its own three items.
    confList.Clear();
    confList.Add(&cameraGeometry, "CameraGeometry=", "0");
    confList.Add(&fishEyeOffset, "FishEyeOffset=", "0");
    confList.Add(&lookAnchor, "CareraLookAnchor=", "0");  // the key is spelled so in project files
    // The default camera stands at (-3, 0, 3) and looks down at the origin.
    SetInitValueTrans(-3, 0, 3);
    SetInitValueRot(0, 45, 0);
    SetInitValueScale(1, 1, 1);
    const double lens[3] = {35, 0.03, 5000};
    ParamUndo::Mute(true);
    propertyGroup->SetKeyFrame(lens, true, -1, -1);
    ParamUndo::Mute(false);
}

CameraPath_cls::~CameraPath_cls()
{
    delete propertyGroup;
}

void CameraPath_cls::SetToDefault()
{
    cameraGeometry.mValue = 0;
    fishEyeOffset.mValue = 0;
    lookAnchor.mValue = false;
}

bool CameraPath_cls::UpdateCurrentObj(double t, int index, SceneObjVisited_cls visited)
{
    SceneObj_cls::UpdateCurrentObj(t, index, visited);
    double lens[3];
    EvalGroup3(propertyGroup, t, -1, index, lens);
    viewAngle = static_cast<float>(lens[0]);
    clipMin = static_cast<float>(lens[1]);
    clipMax = static_cast<float>(lens[2]);
    return true;
}

wxString CameraPath_cls::Serialize() const
{
    // The scale is kept too: it is keyed in the time line like the rest of the path.
    return "---CameraPath\n" + confList.SerializeAll() + translateGroup->Serialize() + rotationGroup->Serialize() +
           propertyGroup->Serialize() + scaleGroup->Serialize();
}

void CameraPath_cls::ReadStrLine(std::wistream& stream, wxString& line)
{
    // Passed over in place, without a copy or a converted literal, unless it is the head.
    static const wchar_t kHead[] = L"---CameraPath";
    constexpr size_t kHeadLength = sizeof kHead / sizeof kHead[0] - 1;
    if (line.length() < kHeadLength || std::wmemcmp(line.wx_str(), kHead, kHeadLength) != 0)
        return;
    wxString head = line;
    head.Trim(true);
    if (head != kHead)
        return;
    // Settings lines up to the first group block; a "---" line is the next section's header.
    wxString l;
    bool more = false;
    while ((more = ReadStreamLine(stream, l))) {
        if (l.Contains("ParamGroup=") || l.StartsWith("---"))
            break;
        confList.ReadStrLineAll(l);
    }
    if (!more) {
        line.clear();
        return;
    }
    // The group blocks, in any order; the first line none of them takes goes back.
    for (;;) {
        if (l.StartsWith("---"))
            break;
        bool taken = false;
        for (ParamGroup_cls* g : {translateGroup, rotationGroup, propertyGroup, scaleGroup})
            if (g->ReadStrLine(stream, l)) {
                taken = true;
                break;
            }
        if (!taken)
            break;
        if (!ReadStreamLine(stream, l)) {
            l.clear();
            break;
        }
    }
    line = l;
}
