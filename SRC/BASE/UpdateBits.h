// The refresh mask carried by commands and parameters, and the order in which the undo list
// turns it into requests to the main window. Used by every subsystem that changes shown data.
#pragma once
#include <atomic>
#include <cstdint>
#include "BASE/MenuCommandId.h"

using UpdateBits = long long;

enum : long long {
    UPDATE_ATTRIB = 0x1,
    UPDATE_GL = 0x2,
    UPDATE_TIMELINE = 0x4,
    UPDATE_IMGSEQ = 0x8,
    UPDATE_CAMCONF = 0x10,
    UPDATE_COLOR = 0x20,
    UPDATE_EXPORTER = 0x40,
    UPDATE_DRAWOPTIONS = 0x80,
    UPDATE_LIGHT = 0x100,
    UPDATE_EXPOSURE = 0x200,
    UPDATE_FILTER_RESIZE = 0x400,
    UPDATE_FILTER = 0x800,
    UPDATE_SNAPDATA = 0x1000,
    UPDATE_TEXTURE = 0x2000,
    UPDATE_STATUSBAR = 0x4000,
    UPDATE_ZSORT = 0x8000,
    UPDATE_GRAPH = 0x10000,
    UPDATE_GL_SKIP = 0x20000,
};

// Main-window requests that the bits turn into.
enum : int {
    REQUEST_REFRESH_GL = MenuCommandId::RedrawViews,
    REQUEST_REFRESH_GL_SKIP = MenuCommandId::RebakeViews,
    REQUEST_REFRESH_TL = MenuCommandId::RefreshTimeLine,
    REQUEST_REFRESH_SB = MenuCommandId::RefreshStatusBar,
    REQUEST_REFRESH_ATTRIB = MenuCommandId::RefreshAttributes,
    REQUEST_REFRESH_IMGSEQ = MenuCommandId::RefreshImgSequence,
    REQUEST_REFRESH_CAMCONF = MenuCommandId::RefreshCamera,
    REQUEST_REFRESH_COLOR = MenuCommandId::RefreshColorCurve,
    REQUEST_REFRESH_EXPORTER = MenuCommandId::RefreshDataExporter,
    REQUEST_REFRESH_DRAWOPTIONS = MenuCommandId::RefreshDrawOption,
    REQUEST_REFRESH_LIGHT = MenuCommandId::RefreshLights,
    REQUEST_REFRESH_EXPOSURE = MenuCommandId::RefreshExposure,
    REQUEST_REFRESH_TEXTURE = MenuCommandId::RefreshTexture,
    REQUEST_REFRESH_GRAPH = MenuCommandId::RefreshGraphEditor,
    REQUEST_FILTER_REFRESH = MenuCommandId::RefreshFilters,
    REQUEST_FILTER_RESIZE = MenuCommandId::RelayoutFilters,
};

// The integer of a redraw request (MenuCommandId::RedrawViews) that only a move of the clock's
// position asked for (1 marks the redraw a re-bake passes on).
constexpr int kRedrawForPositionOnly = 2;
// The integer of a time-line request (MenuCommandId::RefreshTimeLine) that only a move of the
// clock's position asked for: the rows and the clock's panels are refreshed, not the whole half.
constexpr int kTimeLineForPositionOnly = 2;

// One bit of the mask and what it becomes: a request id, or 0 for the two bits that set a flag.
struct UpdateBitAction {
    long long bit;
    int request;
};

// The fixed order of the refresh: the full redraw and the skipping redraw come last so that
// every panel refreshed before them shows the new state when the views are drawn.
constexpr UpdateBitAction GUpdateBitOrder[] = {
    {UPDATE_TIMELINE, REQUEST_REFRESH_TL},       {UPDATE_ATTRIB, REQUEST_REFRESH_ATTRIB},
    {UPDATE_IMGSEQ, REQUEST_REFRESH_IMGSEQ},     {UPDATE_CAMCONF, REQUEST_REFRESH_CAMCONF},
    {UPDATE_COLOR, REQUEST_REFRESH_COLOR},       {UPDATE_EXPORTER, REQUEST_REFRESH_EXPORTER},
    {UPDATE_DRAWOPTIONS, REQUEST_REFRESH_DRAWOPTIONS}, {UPDATE_LIGHT, REQUEST_REFRESH_LIGHT},
    {UPDATE_EXPOSURE, REQUEST_REFRESH_EXPOSURE}, {UPDATE_FILTER_RESIZE, REQUEST_FILTER_RESIZE},
    {UPDATE_FILTER, REQUEST_FILTER_REFRESH},     {UPDATE_SNAPDATA, 0},
    {UPDATE_TEXTURE, REQUEST_REFRESH_TEXTURE},   {UPDATE_STATUSBAR, REQUEST_REFRESH_SB},
    {UPDATE_ZSORT, 0},                           {UPDATE_GRAPH, REQUEST_REFRESH_GRAPH},
    {UPDATE_GL, REQUEST_REFRESH_GL},             {UPDATE_GL_SKIP, REQUEST_REFRESH_GL_SKIP},
};

// Set by the refresh when edited data needs the drawn snapshot rebuilt / the depth sort redone;
// cleared by their readers. Atomic because the preparation thread reads them too.
extern std::atomic<bool> GbSnapDataRefresh;
extern std::atomic<bool> GbZSortRefresh;

// Counts the uses of something that can make a picture depend on the clock's frame or time
// without a keyed value: a run of a user script (any script can read the time) or a file name
// numbered by the frame. A view may show its kept picture again at another position only when
// none happened since that picture's data was built. Any thread adds to it.
extern std::atomic<long long> GllFrameDependentUses;
inline void NoteFrameDependentUse() { GllFrameDependentUses.fetch_add(1, std::memory_order_acq_rel); }
inline long long FrameDependentUses() { return GllFrameDependentUses.load(std::memory_order_acquire); }
