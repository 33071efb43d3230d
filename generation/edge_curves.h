#pragma once
// The shapes of a board's inner edges in the "curves" style: every inner edge gets a tab of
// its own, drawn from a seeded sequence. A tab is a round knob on a neck with smooth
// shoulders; its place along the edge, its size, its neck and its tilt vary within set ranges
// around the classic proportions (a knob about a third of the side wide, sticking out about a
// quarter). Each edge is a polyline from one corner of the cell's square to the other, in
// picture pixels; both neighbours cut along that same polyline, one forwards and one backwards,
// so they interlock exactly.
//
// Every point of an edge's tab stays inside the two triangles that the cells' diagonals cut
// from the neighbouring cells along that edge, so no tab crosses another and none leaves the
// picture, whatever the jitter and the cells' aspect.

#include <vector>

#include "platform/random.h"

namespace game {

struct CurvePoint {
    double x = 0.0;
    double y = 0.0;
};

// The ranges of the curve generator, as fractions of the cell's side.
struct CurveShapes {
    static constexpr float kMinTabSize = 0.10f;
    static constexpr float kMaxTabSize = 0.30f;
    static constexpr float kMaxJitter = 0.13f;
    // Tab size 0.10..0.30: the knob is about 1.6 x this wide and sticks out about 1.25 x it.
    float tabSize = 0.20f;
    // 0..0.13: how far the tab's place, size, neck and tilt wander from edge to edge.
    float jitter = 0.07f;
};

// The settings held to their ranges.
CurveShapes ClampedCurveShapes(CurveShapes shapes);

// How far any tab of these settings can stick out, as a fraction of the tab scale (the
// shorter side of a cell).
double MaxTabDepth(const CurveShapes& shapes);

// One edge from `from` to `to` (picture pixels). The tab bulges to the left of the direction
// of travel when `kind` is 1 and to the right when it is -1; `depthRoom` is the size of the
// cells across the edge (their extent perpendicular to it) and `scale` the tab scale.
std::vector<CurvePoint> MakeEdgeCurve(CurvePoint from, CurvePoint to, int kind, double depthRoom,
                                      double scale, const CurveShapes& shapes,
                                      platform::RandomSequence& random);

// Appends `edge` without its last point, forwards or backwards: the edges of an outline
// joined corner to corner.
void AppendEdge(std::vector<CurvePoint>& polygon, const std::vector<CurvePoint>& edge,
                bool forwards);

}  // namespace game
