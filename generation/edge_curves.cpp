#include "generation/edge_curves.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

namespace {

// Proportions of a tab, in knob radii: the knob's centre height and the height of the
// narrowest point of the neck above the edge, the neck's half width and the shoulders' width.
constexpr double kRadiusPerTabSize = 0.8;
constexpr double kKnobTop = 1.55;
constexpr double kNeckHalf = 0.58;
constexpr double kNeckHeight = 0.2;
constexpr double kShoulder = 0.45;
// The quarter-circle handle of a cubic.
constexpr double kArc = 0.5523;
// How much of the triangle along the edge a tab may fill.
constexpr double kRoomUse = 0.92;
// Each cubic is flattened into chords of about this many pixels, between these many steps.
constexpr double kChordPixels = 3.0;
constexpr int kMinSteps = 2;
constexpr int kMaxSteps = 12;

struct Cubic {
    CurvePoint p0, c0, c1, p1;
};

CurvePoint Turned(CurvePoint p, CurvePoint about, double angle) {
    const double c = std::cos(angle), s = std::sin(angle);
    const double x = p.x - about.x, y = p.y - about.y;
    return {about.x + c * x - s * y, about.y + s * x + c * y};
}

CurvePoint At(const Cubic& k, double u) {
    const double v = 1.0 - u;
    const double a = v * v * v, b = 3.0 * v * v * u, c = 3.0 * v * u * u, d = u * u * u;
    return {a * k.p0.x + b * k.c0.x + c * k.c1.x + d * k.p1.x,
            a * k.p0.y + b * k.c0.y + c * k.c1.y + d * k.p1.y};
}

}  // namespace

CurveShapes ClampedCurveShapes(CurveShapes shapes) {
    shapes.tabSize = std::clamp(shapes.tabSize, CurveShapes::kMinTabSize, CurveShapes::kMaxTabSize);
    shapes.jitter = std::clamp(shapes.jitter, 0.0f, CurveShapes::kMaxJitter);
    return shapes;
}

double MaxTabDepth(const CurveShapes& shapes) {
    const double j = shapes.jitter;
    return kRadiusPerTabSize * shapes.tabSize * (1.0 + j) * kKnobTop * (1.0 + 0.5 * j);
}

std::vector<CurvePoint> MakeEdgeCurve(CurvePoint from, CurvePoint to, int kind, double depthRoom,
                                      double scale, const CurveShapes& shapes,
                                      platform::RandomSequence& random) {
    const double j = shapes.jitter;
    // Every draw is made whatever the edge, so one edge's shape never depends on another's.
    auto jitter = [&] { return (2.0 * random.value() - 1.0) * j; };
    const double place = jitter(), size = jitter(), neck = jitter(), height = jitter();
    const double tilt = jitter(), waveIn = std::fabs(jitter()), waveOut = std::fabs(jitter());

    const double dx = to.x - from.x, dy = to.y - from.y;
    const double length = std::hypot(dx, dy);
    if (length <= 0.0 || kind == 0)
        return {from, to};

    // Built in the edge's own frame: a along the edge from 0 to length, b outwards.
    const double centre = length * (0.5 + place);
    const double r = scale * kRadiusPerTabSize * shapes.tabSize * (1.0 + size);
    const double n = r * kNeckHalf * (1.0 + 1.5 * neck);
    const double top = r * kKnobTop * (1.0 + 0.5 * height);
    const double cy = top - r;
    const double hN = r * kNeckHeight;
    const double sh = r * kShoulder;
    const double k = 0.6 * (cy - hN);
    const double a1 = std::max(centre - n - sh, 0.0);
    const double a7 = std::min(centre + n + sh, length);

    const CurvePoint q0{0.0, 0.0}, q1{a1, 0.0}, q2{centre - n, hN}, q3{centre - r, cy},
        q4{centre, top}, q5{centre + r, cy}, q6{centre + n, hN}, q7{a7, 0.0}, q8{length, 0.0};
    std::array<Cubic, 8> curves = {{
        {q0, {0.35 * a1, 0.5 * waveIn * a1}, {0.7 * a1, 0.0}, q1},
        {q1, {a1 + 0.6 * sh, 0.0}, {q2.x, 0.1 * hN}, q2},
        {q2, {q2.x, q2.y + k}, {q3.x, q3.y - k}, q3},
        {q3, {q3.x, q3.y + kArc * r}, {q4.x - kArc * r, q4.y}, q4},
        {q4, {q4.x + kArc * r, q4.y}, {q5.x, q5.y + kArc * r}, q5},
        {q5, {q5.x, q5.y - k}, {q6.x, q6.y + k}, q6},
        {q6, {q6.x, 0.1 * hN}, {a7 - 0.6 * sh, 0.0}, q7},
        {q7,
         {a7 + 0.3 * (length - a7), 0.0},
         {a7 + 0.65 * (length - a7), 0.5 * waveOut * (length - a7)},
         q8},
    }};
    // The knob leans: everything from the neck up turns about the tab's foot.
    const CurvePoint foot{centre, 0.0};
    const double angle = 1.3 * tilt;
    for (CurvePoint* p : {&curves[1].c1, &curves[1].p1, &curves[6].p0, &curves[6].c0})
        *p = Turned(*p, foot, angle);
    for (size_t c = 2; c <= 5; ++c) {
        for (CurvePoint* p : {&curves[c].p0, &curves[c].c0, &curves[c].c1, &curves[c].p1})
            *p = Turned(*p, foot, angle);
    }

    std::vector<CurvePoint> local;
    local.reserve(curves.size() * kMaxSteps + 1);
    local.push_back(q0);
    for (const Cubic& cubic : curves) {
        // The control polygon's length bounds the curve's.
        const double reach = std::hypot(cubic.c0.x - cubic.p0.x, cubic.c0.y - cubic.p0.y) +
                             std::hypot(cubic.c1.x - cubic.c0.x, cubic.c1.y - cubic.c0.y) +
                             std::hypot(cubic.p1.x - cubic.c1.x, cubic.p1.y - cubic.c1.y);
        const int steps =
            std::clamp(static_cast<int>(std::ceil(reach / kChordPixels)), kMinSteps, kMaxSteps);
        for (int s = 1; s <= steps; ++s)
            local.push_back(At(cubic, static_cast<double>(s) / steps));
    }
    local.back() = q8;

    // Kept inside the triangles the cells' diagonals cut along this edge: a tab that would
    // reach beyond them is flattened until it fits.
    double worst = 0.0;
    for (CurvePoint& p : local) {
        p.x = std::clamp(p.x, 0.0, length);
        if (p.y <= 0.0)
            continue;
        const double room = kRoomUse * depthRoom * std::min(p.x, length - p.x) / length;
        worst = std::max(worst, room > 0.0 ? p.y / room : 1e9);
    }
    const double flatten = worst > 1.0 ? 1.0 / worst : 1.0;

    const double tx = dx / length, ty = dy / length;
    const double nx = -ty * kind, ny = tx * kind;
    std::vector<CurvePoint> out;
    out.reserve(local.size());
    for (const CurvePoint& p : local) {
        const double b = std::max(p.y, 0.0) * flatten;
        out.push_back({from.x + p.x * tx + b * nx, from.y + p.x * ty + b * ny});
    }
    out.front() = from;
    out.back() = to;
    return out;
}

void AppendEdge(std::vector<CurvePoint>& polygon, const std::vector<CurvePoint>& edge,
                bool forwards) {
    if (forwards) {
        polygon.insert(polygon.end(), edge.begin(), edge.end() - 1);
    } else {
        polygon.insert(polygon.end(), edge.rbegin(), edge.rend() - 1);
    }
}

}  // namespace game
