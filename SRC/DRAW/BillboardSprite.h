// Point-sprite billboards: one point per particle with its size and sub-index attributes (and,
// facing the camera, its normal and tangent), which the billboard programs expand into quads;
// blocks of 1600. Used by the particle drawer's billboard entry.
#pragma once
#include "DRAW/BillboardVertex.h"
#include <functional>

// Shader attribute locations of the sprite programs (-1: not bound).
struct SpriteAttribs_cls {
    int size = -1, subIndex = -1, tangent = -1;
};

// Draws n sprites of the draw order. With directPositions (the caller found the order to be the
// identity, the colour constant and no facing) the snapshot's positions are drawn without a
// copy. abort(first) is asked at block starts that are multiples of 800000. Returns the blocks.
int DrawBillboardSprites(const BillboardSource_cls& src, const BillboardShape_cls& shape, int n, bool constantColour,
                         bool directPositions, const SpriteAttribs_cls& attribs,
                         const std::function<bool(int)>& abort = nullptr);
