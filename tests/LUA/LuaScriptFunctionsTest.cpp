// The script functions of the ScriptFunctionTable, each with a table of cases (good calls, wrong
// types, out-of-range indexes): the data-making functions over a particle block, the
// snapshot-modifier functions and the read-only snapshot and pose functions over a drawn snapshot.
#include "LUA/LuaModifySnap.h"
#include "LUA/LuaReadSnapData.h"
#include "LUA/LuaSetData.h"
#include "LuaTestRun.h"
#include "../PDATA/InterpTestSupport.h"
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Runs a loader-script chunk with the data-making functions it names.
LuaRunResult RunSetData(const std::string& chunk)
{
    std::vector<luaL_Reg> list;
    // The table is chosen by the text of the chunk, so the same text must be passed here and to
    // RunLua. The null entry marks the end of the list and goes in last.
    LuaSetData_cls::AppendLibTable(list, wxString::FromUTF8(chunk));
    list.push_back({nullptr, nullptr});
    return RunLua(list.data(), chunk);
}

void CheckSetDataCases(const std::vector<LuaCase>& cases)
{
    // Each case gets a table built from its own text and runs as a list of one. The linked block
    // is shared, so a case sees what earlier cases wrote.
    for (const LuaCase& c : cases) {
        std::vector<luaL_Reg> list;
        LuaSetData_cls::AppendLibTable(list, wxString::FromUTF8(c.chunk));
        list.push_back({nullptr, nullptr});
        CheckCases(list.data(), {c});
    }
}

// A drawn snapshot of three particles whose arrays belong to the test.
struct HandSnap {
    // Members are initialised in the order they are declared, and snap takes source.Block and
    // attrs.get(), so both must stay above it.
    TypeAttributes attrs;
    PDataSnap_cls source{nullptr, 0};
    SnapData_cls snap{source.Block, attrs.get(), 0, 1, 0.25, 7, false};
    float position[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    float velocity[3][3] = {{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}};
    float radius[3] = {0.1f, 0.2f, 0.3f};
    float value1[3] = {10, 20, 30};
    // Colours are stored as integers with 4096 for 1.0: 2048 is read back as 0.5, so particle 0
    // gives 0.5, 0, 1, 1.
    uint16_t color[3][4] = {{2048, 0, 4096, 4096}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    uint8_t ownType[3] = {0, 1, 2};
    int32_t id[3] = {100, 101, 102};
    explicit HandSnap(bool withOptional = true)
    {
        snap.particleNum = 3;
        snap.time = 1.5;
        snap.position = position;
        snap.color = color;
        snap.ownType = ownType;
        // Both pointers share one array, so a type written through either is seen through both.
        snap.type = ownType;
        // Without the optional arrays the read functions are expected to answer 0, and the ID
        // lookup the particle's index.
        if (withOptional) {
            snap.velocity = velocity;
            snap.radius = radius;
            snap.value1 = value1;
            snap.id = id;
        }
    }
    // The arrays are members of this object and not heap memory of the snapshot. The pointers are
    // cleared here because snap's own destructor runs after this body and must not meet them.
    ~HandSnap()
    {
        snap.position = nullptr;
        snap.velocity = nullptr;
        snap.radius = nullptr;
        snap.value1 = nullptr;
        snap.color = nullptr;
        snap.ownType = nullptr;
        snap.type = nullptr;
        snap.id = nullptr;
        snap.particleNum = 0;
    }
};
}  // namespace

TEST(LuaSetData, FunctionCasesOnABlock)
{
    auto snap = MakeSnap(4, 3, 2, 0.0, false);
    PDataBlock_cls* b = snap->Block;
    // Values that differ from their neighbours show that the getters read the particle they were
    // asked for.
    b->Pos[1][0] = 1.5f;
    b->ID[2] = 42;
    // The link is static and the functions find the block through it, so it must be set before a
    // chunk runs and dropped before the block goes away.
    LuaSetData_cls::SetDataBlockLink(b, &PDataBlock_cls::GetScriptEditor());
    LuaSetData_cls::ClearLogData();
    // The cases run in order on one block. Getters answer a bad index with no values, while
    // setters raise an error. Setters accept numeric strings, take missing coordinates as 0 and
    // cut fractions, so type 3.9 becomes 3. A colour of 300 wraps in its byte to 300 - 256 = 44.
    CheckSetDataCases({
        {"return C.GetDataPosition(1)", true, {1.5, 0, 0}, ""},
        {"return C.GetDataPosition(-1)", true, {}, ""},
        {"return C.GetDataPosition(3)", true, {}, ""},
        {"return C.GetDataPosition('a')", true, {}, ""},
        {"return C.GetDataVelocity(0)", true, {0, 0, 0}, ""},  // mode 2 keeps no velocities
        {"return C.GetDataID(2)", true, {42}, ""},
        {"return C.GetDataColorRGBA(0)", true, {255, 255, 255, 255}, ""},
        {"return C.GetObjectInfo('particle', 'id', 2)", true, {42}, ""},
        {"return C.GetObjectInfo('camera', 'position', 0)", true, {}, ""},
        {"return C.GetObjectInfo('particle', 'colour', 0)", true, {}, ""},
        {"C.SetDataPosition(0, '1.25', 2, 3) return C.GetDataPosition(0)", true, {1.25, 2, 3}, ""},
        {"C.SetDataPosition(0) return C.GetDataPosition(0)", true, {0, 0, 0}, ""},
        {"C.SetDataColorRGBA(1, 300, 0, 0, 255) return C.GetDataColorRGBA(1)", true, {44, 0, 0, 255}, ""},
        {"C.SetDataType(2, 3.9) return C.GetDataType(2)", true, {3}, ""},
        {"C.SetDataID(1, 7.8) return C.GetDataID(1)", true, {7}, ""},
        {"C.SetDataRadius(0, 2) return C.GetDataRadius(0)", true, {2}, ""},
        {"C.SetTime(2.5)", true, {}, ""},
        // Refused arguments are Lua errors that name the function; nothing is written.
        {"C.SetDataPosition(3, 1, 1, 1)", false, {}, "SetDataPosition: particle index"},
        {"C.SetDataPosition(-1, 1, 1, 1)", false, {}, "outside 0..2"},
        {"C.SetDataPosition('x', 1, 1, 1)", false, {}, "must be a number"},
        {"C.SetDataPosition(0, {}, 1, 1)", false, {}, "argument 2 must be a number"},
        {"C.SetDataType(0, 4)", false, {}, "type"},
        {"C.SetDataType(0, -1)", false, {}, "outside 0..3"},
        {"C.SetDataColorRGBA(5, 1, 1, 1, 1)", false, {}, "SetDataColorRGBA"},
        {"C.SetDataID(0/0, 1)", false, {}, "SetDataID"},
        {"C.SetParticleNumber(-1)", false, {}, "particle count"},
        {"C.SetParticleNumber(1e12)", false, {}, "particle count"},
        {"C.SetParticleNumber('many')", false, {}, "must be a number"},
    });
    EXPECT_FLOAT_EQ(static_cast<float>(snap->Time), 2.5f);
    // The refused particle counts have left the three particles in place.
    EXPECT_EQ(b->ParticleNumber, 3);
    EXPECT_EQ(b->ColorRGBA[1][0], 44);
    // This 0 comes from the SetDataPosition(0) case; the later call with a table as its second
    // argument was refused and did not change it.
    EXPECT_EQ(b->Pos[0][0], 0.0f);

    // Value1 on a block without value1: flagged, nothing written.
    EXPECT_FALSE(LuaSetData_cls::msbSetInvalidValue1.load());
    EXPECT_TRUE(RunSetData("C.SetDataValue1(0, 0.5)").ok);
    EXPECT_FALSE(LuaSetData_cls::msbSetInvalidValue1.load());  // this block has value1
    // The switch and the pointer are changed together to imitate a block without value1. The
    // pointer is kept and put back, because the count changes below need the block whole again.
    b->UseValue1 = false;
    float* keep = b->Value1;
    b->Value1 = nullptr;
    EXPECT_TRUE(RunSetData("C.SetDataValue1(0, 0.5)").ok);
    EXPECT_TRUE(LuaSetData_cls::msbSetInvalidValue1.load());
    b->Value1 = keep;
    b->UseValue1 = true;

    // The count changes keep the old particles; radii come with EnableRadius.
    EXPECT_TRUE(RunSetData("C.SetParticleNumber(5)").ok);
    // Growing from 3 to 5 keeps the colour 44 written earlier, and the new particle 4 gets its own
    // index as ID.
    EXPECT_EQ(b->ParticleNumber, 5);
    EXPECT_EQ(b->ColorRGBA[1][0], 44);
    EXPECT_EQ(b->ID[4], 4);
    // The new count holds within the same chunk: with no particles left even index 0 is outside,
    // although type 1 is a good type.
    EXPECT_TRUE(RunSetData("C.SetParticleNumber(0) C.SetDataType(0, 1)").error.find("outside") != std::string::npos);
    EXPECT_EQ(b->ParticleNumber, 0);
    LuaSetData_cls::SetDataBlockLink(nullptr, nullptr);
}

TEST(LuaSetData, GeneratorCallsThroughTheScript)
{
    auto snap = MakeSnap(6, 2, 2, 0.0, false);
    PDataBlock_cls* b = snap->Block;
    LuaSetData_cls::SetDataBlockLink(b, &PDataBlock_cls::GetScriptEditor());
    for (const char* chunk : {"C.CallUserDefinedFunction(4, 10)", "C.CallUserDefinedFunction(0, 10)",
                              "C.CallUserDefinedFunction(3, 10)"}) {
        // The flag is raised by hand before each call, so finding it false afterwards proves that
        // the call lowered it. None of the three calls raises a Lua error or changes the two
        // particles.
        LuaSetData_cls::msbUserDefinedFunctionFail = true;
        EXPECT_TRUE(RunSetData(chunk).ok) << chunk;
        EXPECT_EQ(b->ParticleNumber, 2) << chunk;
        EXPECT_FALSE(LuaSetData_cls::msbUserDefinedFunctionFail.load()) << chunk;
    }
    // Here the second argument is the particle count: 100 gives 100 particles, while -3 and 1e10
    // further down are refused as errors.
    EXPECT_TRUE(RunSetData("C.CallUserDefinedFunction(1, 100, 2)").ok);
    EXPECT_EQ(b->ParticleNumber, 100);
    EXPECT_TRUE(RunSetData("C.CallUserDefinedFunction(2, 1, 0.5, 1, 2, 3, 4, 5)").ok);
    ASSERT_EQ(b->ParticleNumber, 1);
    // The third argument, 0.5, arrives as the x position of the single particle.
    EXPECT_EQ(b->Pos[0][0], 0.5f);
    EXPECT_FLOAT_EQ(b->Value1[0], 0.1f * 0.25f + 0.01f);
    EXPECT_FALSE(RunSetData("C.CallUserDefinedFunction(1, -3)").ok);
    EXPECT_FALSE(RunSetData("C.CallUserDefinedFunction(1, 1e10)").ok);
    LuaSetData_cls::SetDataBlockLink(nullptr, nullptr);
}

TEST(LuaModifySnap, FunctionCasesOnASnapshot)
{
    HandSnap h;
    LuaModifySnap_cls::mspCSnapDataLink = &h.snap;
    // This table is fixed, so one list serves all cases and need not be built from the chunk's
    // text.
    const luaL_Reg* list = LuaModifySnap_cls::CLibTable;
    // Setters take no index here: they write to the particle named by the script's global i, so
    // each case sets i first, and a nil or outside i is an error. Getters do take an index and cut
    // its fraction, so 2.9 reads particle 2 with radius 0.3.
    CheckCases(list, {
        {"return C.GetDataColorRGBA(0)", true, {0.5, 0, 1, 1}, ""},
        {"return C.GetDataRadius(-1)", true, {}, ""},
        {"return C.GetDataRadius(3)", true, {}, ""},
        {"return C.GetDataRadius(2.9)", true, {0.3}, ""},
        {"return C.GetDataValue1(1)", true, {20}, ""},
        {"return C.GetDataType(2)", true, {2}, ""},
        {"return C.GetDataPosition(1)", true, {4, 5, 6}, ""},
        {"return C.GetDataPosition({})", true, {}, ""},
        {"return C.GetObjectInfo('camera', 'position', 0)", true, {}, ""},
        {"i = 1 C.SetDataColorRGBA(1, 0, 0, 1) return C.GetDataColorRGBA(1)", true, {1, 0, 0, 1}, ""},
        {"i = 2 C.SetDataPosition(-1, 0, 0.5) return C.GetDataPosition(2)", true, {-1, 0, 0.5}, ""},
        {"i = 0 C.SetDataType(3) return C.GetDataType(0)", true, {3}, ""},
        {"i = 0 C.SetDataRadius(4) C.SetDataValue1(5) return C.GetDataRadius(0), C.GetDataValue1(0)", true,
         {4, 5}, ""},
        {"i = 3 C.SetDataRadius(1)", false, {}, "SetDataRadius: particle index"},
        {"i = -1 C.SetDataPosition(0, 0, 0)", false, {}, "outside 0..2"},
        {"i = nil C.SetDataRadius(1)", false, {}, "must be a number"},
        {"i = 0 C.SetDataType(7)", false, {}, "outside 0..3"},
        {"i = 0 C.SetDataRadius('big')", false, {}, "must be a number"},
    });
    // Script colours run from 0 to 1, so the 1 written for red and alpha is stored as 4096.
    EXPECT_EQ(h.color[1][0], 4096);
    EXPECT_EQ(h.color[1][3], 4096);
    // Type 7 and the radius 'big' were refused for this same particle, so the values from the
    // earlier good calls must still be there.
    EXPECT_EQ(h.ownType[0], 3);
    EXPECT_EQ(h.radius[0], 4.0f);

    // A snapshot without value1 raises the flag instead.
    HandSnap bare(false);
    LuaModifySnap_cls::mspCSnapDataLink = &bare.snap;
    // The flag is static, so it is cleared first; otherwise a flag raised earlier could pass for
    // the one expected here.
    LuaModifySnap_cls::ClearLogData();
    // Writing a radius or value1 that the snapshot lacks raises no Lua error, and both read back
    // as 0.
    CheckCases(list, {
        {"i = 0 C.SetDataValue1(1) C.SetDataRadius(1) return C.GetDataRadius(0), C.GetDataValue1(0)", true,
         {0, 0}, ""},
    });
    EXPECT_TRUE(LuaModifySnap_cls::msbSetInvalidValue1.load());
    // The static link must not outlive the two snapshots, which end with this test.
    LuaModifySnap_cls::mspCSnapDataLink = nullptr;
}

TEST(LuaReadSnapData, FunctionCasesOnSnapshotAndPoses)
{
    HandSnap main;
    HandSnap bare(false);
    LuaReadSnapData_cls::SetSnapshotLink(&main.snap);
    LuaReadSnapData_cls::SetSnapshotLinkSubThread(&bare.snap);
    // Pose links are static too, and the count of three below holds only if the list starts empty.
    LuaReadSnapData_cls::ClearPositionLink();
    LuaPose_cls camera;
    camera.mPosition[0] = 9;
    camera.mYPR[1] = 45;
    LuaReadSnapData_cls::SetPositionLink(camera, "camera");
    LuaPose_cls anchor;
    LuaReadSnapData_cls::SetPositionLink(anchor, "anchor");
    anchor.mPosition[2] = -2;
    // Linking a tag again replaces its entry: four calls leave three tags, and the anchor then
    // reads z = -2.
    LuaReadSnapData_cls::SetPositionLink(anchor, "anchor");
    LuaPose_cls lamp;
    lamp.mPosition[1] = 3;
    // This tag is also the word that selects particles in GetObjectInfo, which sets up the clash
    // tested below.
    LuaReadSnapData_cls::SetPositionLink(lamp, "particle");
    EXPECT_EQ(LuaReadSnapData_cls::msVstrPositionTag.size(), 3u);

    // AppendLibTable picks functions by the names it finds in the text, so naming them all here
    // gives one table that serves every case.
    const std::string all = "GetObjectInfo GetFilterInfo GetDataPosition GetDataVelocity GetDataType "
                            "GetDataRadius GetDataValue1 GetDataID";
    std::vector<luaL_Reg> list;
    LuaReadSnapData_cls::AppendLibTable(list, wxString::FromUTF8(all));
    list.push_back({nullptr, nullptr});
    CheckCases(list.data(), {
        {"return C.GetObjectInfo('camera', 'position', 0)", true, {9, 0, 0}, ""},
        {"return C.GetObjectInfo('camera', 'rotation')", true, {0, 45, 0}, ""},
        {"return C.GetObjectInfo('camera', 'top', 0)", true, {0, 1, 0}, ""},
        {"return C.GetObjectInfo('anchor', 'position', 0)", true, {0, 0, -2}, ""},
        {"return C.GetObjectInfo('camera', 'size', 0)", true, {}, ""},
        {"return C.GetObjectInfo('nobody', 'position', 0)", true, {}, ""},
        {"return C.GetObjectInfo('particle', 'position', 1)", true, {0, 3, 0}, ""},  // the tag wins
        {"return C.GetObjectInfo(1, nil, 0)", true, {}, ""},
        {"return C.GetFilterInfo('analytics')", true, {0, 0, 0, 0, 0, 0}, ""},
        {"return C.GetFilterInfo('other')", true, {}, ""},
        {"return C.GetDataPosition(-1)", true, {}, ""},
        {"return C.GetDataPosition(3)", true, {}, ""},
        {"return C.GetDataPosition(2)", true, {7, 8, 9}, ""},
        {"return C.GetDataVelocity(1)", true, {0, 0.5, 0}, ""},
        {"return C.GetDataType(1)", true, {1}, ""},
        {"return C.GetDataID(0)", true, {100}, ""},
        {"return C.GetDataRadius(1), C.GetDataValue1(1)", true, {0.2, 20}, ""},
    });
    // With the pose tags gone, 'particle' means the particles again, and index 1 finds ID 101.
    LuaReadSnapData_cls::ClearPositionLink();
    CheckCases(list.data(), {{"return C.GetObjectInfo('particle', 'id', 1)", true, {101}, ""}});

    // The sub-thread set reads the other snapshot and has no GetFilterInfo.
    std::vector<luaL_Reg> sub;
    // The text still names GetFilterInfo, so its absence from C comes from the sub-thread set and
    // not from the selection by name.
    LuaReadSnapData_cls::AppendLibTableSub(sub, wxString::FromUTF8(all));
    sub.push_back({nullptr, nullptr});
    CheckCases(sub.data(), {
        {"return C.GetObjectInfo('particle', 'id', 2)", true, {2}, ""},  // no IDs: the index
        {"return C.GetDataVelocity(0)", true, {0, 0, 0}, ""},
        {"return C.GetDataRadius(0), C.GetDataValue1(0)", true, {0, 0}, ""},
        {"return C.GetFilterInfo == nil and 1 or 0", true, {1}, ""},
    });

    // A snapshot that goes away leaves no link behind.
    {
        // The inner block ends the snapshot's life while it is still linked. The link must then be
        // null, so that a later read returns no values instead of reaching into dead arrays.
        HandSnap gone;
        LuaReadSnapData_cls::SetSnapshotLink(&gone.snap);
    }
    EXPECT_EQ(LuaReadSnapData_cls::mspCSnapShotLink.load(), nullptr);
    CheckCases(list.data(), {{"return C.GetDataPosition(0)", true, {}, ""}});
    // The sub-thread link still points to bare and is dropped by hand while that snapshot is
    // alive.
    LuaReadSnapData_cls::SetSnapshotLinkSubThread(nullptr);
}
