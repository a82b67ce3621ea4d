/*
 * Tests the mesh cutter from its small parts up: planes and point tests, the filler that
 * triangulates a cut's outline, the chaining of loose segments into loops, the split of one hull,
 * and whole cuts by several planes. Whole cuts run the worker's body on the test's own thread, so
 * they need no polling; the threaded tests hand tasks to the one shared SlicingManage and poll
 * until its list is empty, which must be so before another test counts its tasks. Soundness is
 * judged by geometry: closed surfaces, volumes that add up, caps that face outward.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "battle/slicing/edge.h"
#include "battle/slicing/segment_chain.h"
#include "battle/slicing/slicing_manage.h"
#include "battle/slicing/tools.h"
#include "battle/slicing/triangulator.h"
#include "platform/log.h"
#include "platform/random.h"
#include "tests/battle/slicing/mesh_shapes.h"

using pf::Vector2;
using pf::Vector3;
using pf::Vector4;
using Slicing::FastHull;
using Slicing::Placement;
using Slicing::Plane;
using Slicing::SlicingManage;
using Slicing::Task;

namespace {

// A plane in the mesh's own space. The normal needs unit length for the plane to pass through the
// point, because Plane takes its offset from the normal as given.
struct Cut {
    Vector3 normal;
    Vector3 point;
};

// Runs the worker body on this thread with planes given in the mesh's own space.
std::vector<FastHull> CutNow(std::shared_ptr<pf::Mesh> mesh, const std::vector<Cut>& cuts, bool fill = true) {
    std::vector<Vector3> normals, points;
    for (const Cut& c : cuts) {
        normals.push_back(c.normal);
        points.push_back(c.point);
    }
    // The default Placement leaves the planes as given. Run works on this thread, so the task is
    // ready once it returns.
    Task task(std::move(mesh), Placement{}, normals, points);
    task.IsFillCut = fill;
    SlicingManage::Run(task);
    EXPECT_TRUE(task.Ready());
    return std::move(task.CompleteHull);
}

// Two overloads for the two index types: int in a hull, uint32_t in a mesh.
double Volume(const FastHull& h) { return shapes::SignedVolume(h.vertices, h.indices); }
double Volume(const pf::Mesh& m) { return shapes::SignedVolume(m.vertices, m.triangles); }

// Every fragment closed with positive volume, volumes adding up, caps facing out of their fragment.
void ExpectSoundFragments(const pf::Mesh& source, const std::vector<Cut>& cuts, const std::vector<FastHull>& parts) {
    const double whole = Volume(source);
    // A source wound inside out has negative volume and would make the checks below meaningless.
    // ASSERT leaves this helper only; the calling test goes on.
    ASSERT_GT(whole, 0.0) << "source winding";
    double sum = 0;
    for (size_t f = 0; f < parts.size(); ++f) {
        const FastHull& h = parts[f];
        int caps = 0;
        SCOPED_TRACE("fragment " + std::to_string(f));
        EXPECT_EQ(shapes::OpenEdges(h.vertices, h.indices), 0);
        const double v = Volume(h);
        EXPECT_GT(v, 0.0);
        sum += v;
        EXPECT_EQ(h.normals.size(), h.vertices.size());
        EXPECT_EQ(h.uv.size(), h.vertices.size());
        EXPECT_EQ(h.tangents.size(), h.vertices.size());

        for (const Cut& c : cuts) {
            const Plane plane(c.normal, c.point);
            auto dist = [&](Vector3 p) { return Vector3::Dot(p - plane.Point, plane.Normals); };
            // The vertex farthest from the plane tells which side the fragment lies on, since cap
            // vertices are at about zero. A piece on the normal's side has far > 0, and its cap
            // must face against the normal.
            float far = 0;
            for (const Vector3& p : h.vertices)
                if (std::fabs(dist(p)) > std::fabs(far)) far = dist(p);
            const Vector3 outward = far > 0 ? -plane.Normals : plane.Normals;
            for (size_t t = 0; t + 2 < h.indices.size(); t += 3) {
                bool onCap = true;
                for (int k = 0; k < 3 && onCap; ++k) {
                    const int i = h.indices[t + k];
                    // A triangle counts as a cap when its corners lie on the plane and their
                    // normals are parallel to the plane's normal, in either direction. The
                    // direction is tested afterwards, so a cap that faces inward fails instead of
                    // being passed over.
                    onCap = std::fabs(dist(h.vertices[i])) < 1e-4f &&
                            std::fabs(std::fabs(Vector3::Dot(h.normals[i], plane.Normals)) - 1.0f) < 1e-5f;
                }
                if (!onCap) continue;
                ++caps;
                for (int k = 0; k < 3; ++k) EXPECT_GT(Vector3::Dot(h.normals[h.indices[t + k]], outward), 0.999f);
                const Vector3 a = h.vertices[h.indices[t]];
                const Vector3 face = Vector3::Cross(h.vertices[h.indices[t + 1]] - a, h.vertices[h.indices[t + 2]] - a);
                // A sliver has no reliable facing, so its winding is not judged.
                if (face.sqrMagnitude() > 1e-12f) {
                    EXPECT_GT(Vector3::Dot(face, outward), 0.0f);
                }
            }
        }
        // The count runs over the whole list of planes, so a cap from one of them is enough. A
        // single part means that nothing was cut off, and then no cap is demanded.
        if (parts.size() > 1) {
            EXPECT_GT(caps, 0) << "a cut fragment without a cap";
        }
    }
    // The tolerance is relative: for the cube of volume 8 it is 0.0008.
    EXPECT_NEAR(sum, whole, 1e-4 * whole);
}

// The planes share one point, so three of them can make up to eight pieces. Seeding here gives the
// same normals in each run, whichever tests ran before.
std::vector<Cut> RandomCuts(int count, Vector3 through, uint64_t seed) {
    pf::Random::InitState(seed);
    std::vector<Cut> cuts;
    for (int k = 0; k < count; ++k) {
        Vector3 n{pf::Random::Range(-1.0f, 1.0f), pf::Random::Range(-1.0f, 1.0f), pf::Random::Range(-1.0f, 1.0f)};
        cuts.push_back({n.normalized(), through});
    }
    return cuts;
}

}  // namespace

// ---- planes and predicates ----

TEST(SlicingPlane, BuildsFromNormalAndPoint) {
    // The dot product uses the normal as given, 2 * 3 = 6, before it is brought to unit length.
    // The plane therefore lies at y = 6 and not at the given y = 3; a caller who wants it through
    // the point must pass a unit normal.
    const Plane p({0, 2, 0}, {5, 3, -1});
    EXPECT_EQ(p.Normals, Vector3(0, 1, 0));
    EXPECT_EQ(p.Point, Vector3(0, 6, 0));  // unit normal times (given normal . point)
    EXPECT_EQ(p.distance, -6.0f);
    EXPECT_TRUE(p.PointInPlane({100, 6, 100}));  // on the plane counts as the normal's side
    EXPECT_FALSE(p.PointInPlane({0, 5.99f, 0}));

    // A normal of length 1e-6 counts as having no direction and becomes zero.
    const Plane tiny({1e-6f, 0, 0}, {1, 1, 1});
    EXPECT_EQ(tiny.Normals, Vector3::zero());
}

// Judges the moved plane by its effect: a local point must lie on the same side of it as the
// point's world image does of the world plane. The placements go from a plain move, through a
// turn, to a turn with uneven scale, where a normal cannot be carried over like an ordinary
// direction.
TEST(SlicingPlane, WorldToLocalKeepsEverySide) {
    const Placement placements[] = {
        Placement::FromTRS({10, -2, 3}, pf::Quaternion::identity(), {1, 1, 1}),
        Placement::FromTRS({0, 1, 0}, pf::Quaternion::Euler(0, 90, 0), {1, 1, 1}),
        Placement::FromTRS({-4, 0, 7}, pf::Quaternion::Euler(30, 45, 10), {2, 0.5f, 3}),
    };
    pf::Random::InitState(7);
    for (const Placement& placement : placements) {
        const pf::Matrix4x4 toWorld = placement.worldToLocal.inverse();
        const Plane world(Vector3{0.3f, 0.8f, -0.5f}.normalized(), {-4, 0.5f, 7});
        // The conversion works in place, and the world plane is still needed for the comparison,
        // hence the copy.
        Plane local = world;
        local.WroldToLocal(placement);
        EXPECT_NEAR(local.Normals.magnitude(), 1.0f, 1e-5f);
        for (int k = 0; k < 200; ++k) {
            const Vector3 p{pf::Random::Range(-3.0f, 3.0f), pf::Random::Range(-3.0f, 3.0f), pf::Random::Range(-3.0f, 3.0f)};
            const float worldSide = Vector3::Dot(toWorld.MultiplyPoint3x4(p) - world.Point, world.Normals);
            // So close to the plane, rounding may put the point on either side, so it is not
            // judged.
            if (std::fabs(worldSide) < 1e-3f) continue;
            EXPECT_EQ(local.PointInPlane(p), worldSide > 0) << k;
        }
    }
}

TEST(SlicingTools, PointInsideTriangle) {
    const Vector3 a{0, 0, 0}, b{0, 0, 1}, c{1, 0, 0}, up{0, 1, 0};  // (b - a) x (c - a) is +y
    // Corners and edges count as inside: (0.5, 0, 0) lies on a-c and (0.5, 0, 0.5) on b-c. Height
    // over the triangle does not matter, as (0.2, 5, 0.2) shows.
    struct Case {
        Vector3 p;
        bool inside;
    } cases[] = {
        {{0.2f, 0, 0.2f}, true}, {{0.5f, 0, 0}, true}, {{0, 0, 0}, true}, {{0.5f, 0, 0.5f}, true},
        {{0.6f, 0, 0.6f}, false}, {{-0.1f, 0, 0.5f}, false}, {{0.2f, 5, 0.2f}, true},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Tools::IsPointInsideTriangle(k.p, a, b, c, up), k.inside) << k.p.x << "," << k.p.z;
        // Without a normal argument the answers must be the same.
        EXPECT_EQ(Tools::IsPointInsideTriangle(k.p, a, b, c), k.inside);
    }
    EXPECT_FALSE(Tools::IsPointInsideTriangle({0.2f, 0, 0.2f}, a, c, b, up));  // wound against the normal
    EXPECT_FALSE(Tools::IsPointInsideTriangle({0.5f, 0, 0}, a, c, {2, 0, 0}, up));  // degenerate
    const Edge e{{0, 0, 0}, {1, 2, 3}};
    EXPECT_EQ(e.End, Vector3(1, 2, 3));
}

TEST(SlicingUvMapper, PlanarCoordinatesAndTangents) {
    const std::vector<Vector3> points{{1, 2, 3}, {3, 2, 3}, {1, 2, 7}};
    std::vector<Vector4> ta, tb;
    std::vector<Vector2> ua, ub;
    WorldUvMapper mapper({2, 1});
    mapper.Map(points, {0, 1, 0}, ta, tb, ua, ub);  // normal along up: u from the forward axis
    // Up x forward is (1, 0, 0), so u follows x and v follows z here.
    const Vector3 u = Vector3::Cross({0, 1, 0}, {0, 0, 1}).normalized();
    ASSERT_EQ(ta.size(), 3u);
    // Both sides of the cut get the same tangent direction and differ in w, 1 against -1.
    EXPECT_EQ(ta[0], Vector4(u, 1));
    EXPECT_EQ(tb[2], Vector4(u, -1));
    EXPECT_EQ(ua, ub);
    // The mapper shifts the coordinates so that the smallest u and v are exactly zero, wherever
    // the cap lies in space.
    float minU = 1e9f, minV = 1e9f;
    for (Vector2 t : ua) {
        minU = std::fmin(minU, t.x);
        minV = std::fmin(minV, t.y);
    }
    EXPECT_EQ(minU, 0.0f);
    EXPECT_EQ(minV, 0.0f);
    // x spans 2 along u (scaled by 2), z spans 4 along v.
    EXPECT_NEAR(std::fabs(ua[1].x - ua[0].x), 4.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(ua[2].y - ua[0].y), 4.0f, 1e-5f);
}

// ---- the polygon filler ----

namespace {

// Points in the xz plane; with normal +y a loop is positive when (b - a) x (c - a) points up.
struct Outline {
    // edges holds index pairs into points, one pair per edge. Loop can be called again to add a
    // hole or a second island; base keeps its indices clear of the earlier loops.
    std::vector<Vector3> points;
    std::vector<int> edges;
    void Loop(const std::vector<Vector2>& xz) {
        const int base = static_cast<int>(points.size());
        for (Vector2 p : xz) points.push_back({p.x, 0, p.y});
        const int n = static_cast<int>(xz.size());
        // The remainder closes the loop: a square gives 0-1, 1-2, 2-3, 3-0.
        for (int k = 0; k < n; ++k) edges.insert(edges.end(), {base + k, base + (k + 1) % n});
    }
};

// Points on a circle, with the odd ones drawn in to r - wobble: Ring(16, 1, true, 0.6) is a star
// with eight tips and an inner radius of 0.4. A hole is made with positive = false, so that it
// runs against its outer loop.
std::vector<Vector2> Ring(int n, float r, bool positive, float wobble = 0, Vector2 at = {0, 0}) {
    std::vector<Vector2> ring;
    for (int k = 0; k < n; ++k) {
        // Decreasing angle in (x, z) is positive about +y.
        const float phi = (positive ? -1.0f : 1.0f) * 2.0f * pf::Mathf::PI * k / n;
        const float rad = (k % 2 == 0) ? r : r - wobble;
        ring.push_back({at.x + rad * std::cos(phi), at.y + rad * std::sin(phi)});
    }
    return ring;
}

// The shoelace sum, made absolute so that a hole's area comes out positive and can be subtracted.
double Area(const std::vector<Vector2>& ring) {
    double a = 0;
    for (size_t k = 0; k < ring.size(); ++k) {
        const Vector2 p = ring[k], q = ring[(k + 1) % ring.size()];
        a += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
    }
    return std::fabs(a) / 2;
}

// signedArea counts triangles that face down as negative, unsignedArea counts them by size alone.
// Both match the outline's true area when no triangle is flipped or overlaps another.
struct FillResult {
    std::vector<int> edges, triangles, triangleEdges;
    double signedArea = 0, unsignedArea = 0;
};

FillResult FillOutline(const Outline& o) {
    FillResult r;
    Triangulator t(o.points, o.edges, {0, 1, 0});
    t.Fill(r.edges, r.triangles, r.triangleEdges);
    for (size_t k = 0; k + 2 < r.triangles.size(); k += 3) {
        const Vector3 a = o.points[r.triangles[k]];
        // The outline lies in y = 0, so half the y part of the cross product is the triangle's
        // area, positive when it faces up.
        const float up = Vector3::Cross(o.points[r.triangles[k + 1]] - a, o.points[r.triangles[k + 2]] - a).y / 2;
        r.signedArea += up;
        r.unsignedArea += std::fabs(up);
    }
    return r;
}

}  // namespace

TEST(SlicingTriangulator, FillsConvexConcaveAndHoledOutlines) {
    struct Case {
        const char* name;
        std::vector<std::vector<Vector2>> loops;
        double area;
        // A plain loop of n points needs n - 2 triangles, 14 for the star's 16. Joining a hole to
        // its outer loop adds two corners, so 24 and 12 points need 24 + 12 + 2 - 2 = 36.
        size_t triangles;
    };
    const auto star = Ring(16, 1.0f, true, 0.6f);
    const auto outer = Ring(24, 2.0f, true), hole = Ring(12, 0.8f, false, 0.0f, {0.3f, 0.1f});
    const std::vector<Case> cases = {
        {"square", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, 1.0, 2},
        {"star", {star}, Area(star), 14},
        {"two squares", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, {{3, 0}, {3, 2}, {5, 2}, {5, 0}}}, 5.0, 4},
        {"ring with a hole", {outer, hole}, Area(outer) - Area(hole), 24 + 12},
        {"hole listed first", {hole, outer}, Area(outer) - Area(hole), 24 + 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outline o;
        for (const auto& l : c.loops) o.Loop(l);
        const FillResult r = FillOutline(o);
        EXPECT_EQ(r.triangles.size(), 3 * c.triangles);
        EXPECT_NEAR(r.signedArea, c.area, 1e-4 * c.area);
        EXPECT_NEAR(r.unsignedArea, c.area, 1e-4 * c.area) << "triangles overlap or face down";
        // One edge entry goes with each triangle corner.
        EXPECT_EQ(r.triangleEdges.size(), r.triangles.size());
    }
}

TEST(SlicingTriangulator, BrokenOutlineIsLoggedAndFilledAsFarAsItGoes) {
    Outline o;
    o.Loop({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    // An edge that does not continue the loop, then an unclosed tail.
    o.points.push_back({5, 0, 5});
    o.points.push_back({6, 0, 5});
    o.edges.insert(o.edges.end(), {4, 5});
    // One capture spans both fills, so the check that the message is absent must come before the
    // second outline brings it about.
    pf::LogCapture log;
    const FillResult r = FillOutline(o);
    // Two triangles from the square; the two-point tail adds none.
    EXPECT_EQ(r.triangles.size(), 6u);
    EXPECT_FALSE(log.contains("The edges do not form an edge loop!"));  // first edge of a new loop: no break

    Outline broken;
    broken.points = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    broken.edges = {0, 1, 2, 3, 3, 0};  // 1 -> 2 missing
    const FillResult r2 = FillOutline(broken);
    EXPECT_TRUE(log.contains("The edges do not form an edge loop!"));
    // The three edges that are left start at 0, 2 and 3, which makes one triangle.
    EXPECT_EQ(r2.triangles.size(), 3u);
}

// ---- chaining the cut outline ----

namespace {

// The chaining rule scanned in full, segment by segment.
void ChainByScan(std::vector<Vector3>& edge, std::vector<Vector3>& points, std::vector<int>& outline) {
    // Segments are stored as pairs, start at 2k and end at 2k + 1. From a segment's end the scan
    // looks for the nearest start among the segments not yet placed and the loop's own first
    // start, then swaps the winner into the next slot, so a loop comes to lie in consecutive
    // slots.
    const int segments = static_cast<int>(edge.size() / 2);
    int start = 0;
    for (int current = 0; current < segments; ++current) {
        const Vector3 end = edge[2 * current + 1];
        int nearest = start;
        // The loop's own start is the first candidate and a rival must be strictly nearer. A tie
        // therefore closes the loop, and among equal rivals the lowest index wins.
        float best = (edge[2 * start] - end).sqrMagnitude();
        for (int s = current + 1; s < segments; ++s) {
            const float d = (edge[2 * s] - end).sqrMagnitude();
            if (d < best) {
                best = d;
                nearest = s;
            }
        }
        // One segment cannot close on itself. If its own start is nearest, the branch below swaps
        // it with the segment after it, and its end is looked at again in the next round.
        if (nearest == start && current > start) {
            const int base = static_cast<int>(points.size());
            const int count = current - start + 1;
            // Only the starts are kept, so a small gap between an end and the next start is
            // bridged. Three segments on an empty list give the edges 0-1, 1-2, 2-0.
            for (int k = start; k <= current; ++k) points.push_back(edge[2 * k]);
            for (int k = 0; k + 1 < count; ++k) outline.insert(outline.end(), {base + k, base + k + 1});
            outline.insert(outline.end(), {base + count - 1, base});
            // Segments left over after the last closed loop add neither points nor edges.
            start = current + 1;
        } else if (current + 1 < segments) {
            std::swap(edge[2 * (current + 1)], edge[2 * nearest]);
            std::swap(edge[2 * (current + 1) + 1], edge[2 * nearest + 1]);
        }
    }
}

}  // namespace

TEST(SlicingChain, MatchesAFullScanIncludingTiesAndGaps) {
    pf::Random::InitState(21);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        std::vector<Vector3> edge;
        // Three kinds by turns: 0 grid points, 1 closed loops, 2 loops with gaps. m may be 0, so
        // an empty list can come up too.
        const int kind = round % 3;
        const int m = pf::Random::Range(0, 40);
        if (kind == 0) {
            // Coarse grid points on y = 0: many exact ties and repeated points.
            for (int k = 0; k < 2 * m; ++k)
                edge.push_back({static_cast<float>(pf::Random::Range(0, 4)), 0, static_cast<float>(pf::Random::Range(0, 4))});
        } else {
            // Shuffled closed loops, some with gaps, off any axis plane.
            int left = m;
            while (left > 0) {
                const int n = std::min(left, pf::Random::Range(1, 12));
                const float r = pf::Random::Range(0.5f, 3.0f), gap = kind == 2 ? 0.3f : 0.0f;
                const Vector3 c{pf::Random::Range(-5.0f, 5.0f), 0, pf::Random::Range(-5.0f, 5.0f)};
                for (int k = 0; k < n; ++k) {
                    // With a gap, a segment stops gap / n radians short of the next start. No end
                    // then meets a start exactly, and the nearest one has to be found by distance.
                    const float a0 = 2 * pf::Mathf::PI * k / n, a1 = 2 * pf::Mathf::PI * (k + 1) / n - gap / n;
                    edge.push_back(c + Vector3{r * std::cos(a0), 0.3f * std::cos(a0), r * std::sin(a0)});
                    edge.push_back(c + Vector3{r * std::cos(a1), 0.3f * std::cos(a1), r * std::sin(a1)});
                }
                left -= n;
            }
            // Shuffles whole segments, start and end together, so their direction survives.
            for (int k = static_cast<int>(edge.size() / 2) - 1; k > 0; --k) {
                const int j = pf::Random::Range(0, k + 1);
                std::swap(edge[2 * k], edge[2 * j]);
                std::swap(edge[2 * k + 1], edge[2 * j + 1]);
            }
        }
        // Both versions reorder their input in place, so they get copies of their own. The
        // reordered lists are compared as well as the output, which shows up a different choice on
        // a tie.
        std::vector<Vector3> fastEdge = edge, scanEdge = edge, fastPoints, scanPoints;
        std::vector<int> fastOutline, scanOutline;
        Slicing::ChainSegments(fastEdge, Vector3{0.1f, 1, 0.2f}.normalized(), fastPoints, fastOutline);
        ChainByScan(scanEdge, scanPoints, scanOutline);
        EXPECT_EQ(fastEdge, scanEdge);
        EXPECT_EQ(fastPoints, scanPoints);
        EXPECT_EQ(fastOutline, scanOutline);
    }
}

// ---- splitting one hull ----

TEST(SlicingSplit, CornerOnThePlaneCountsAsPositive) {
    auto tri = std::make_shared<pf::Mesh>();
    tri->vertices = {{0, 0, 0}, {0, -1, 1}, {1, -1, 0}};
    tri->triangles = {0, 1, 2};
    FastHull hull(tri);
    FastHull a, b;
    hull.Split(Plane({0, 1, 0}, {0, 0, 0}), a, b);
    // The lone positive corner is on the plane: its part collapses and no segment is recorded.
    ASSERT_EQ(a.vertices.size(), 3u);
    EXPECT_EQ(a.vertices[0], Vector3(0, 0, 0));
    EXPECT_EQ(a.vertices[1], Vector3(0, 0, 0));
    EXPECT_FALSE(a.HasArea());
    // The two corners below make a quad, stored as two triangles with three vertices each. The
    // second one is collapsed here, because both crossing points fall on the corner at the origin.
    EXPECT_EQ(b.vertices.size(), 6u);
    EXPECT_TRUE(hull.edge.empty());

    tri->vertices = {{0, 0, 0}, {0, 1, 1}, {1, 1, 0}};
    FastHull above(tri);
    FastHull a2, b2;
    above.Split(Plane({0, 1, 0}, {0, 0, 0}), a2, b2);
    // With the corner on the plane counted as positive, the whole triangle is on one side and
    // passes through uncut.
    EXPECT_EQ(a2.vertices.size(), 3u);
    EXPECT_TRUE(b2.vertices.empty());
}

TEST(SlicingSplit, SplitsATriangleWithItsAttributes) {
    auto tri = std::make_shared<pf::Mesh>();
    tri->vertices = {{0, 1, 0}, {0, -1, 2}, {2, -1, 0}};
    tri->uv = {{0, 0}, {0, 1}, {1, 0}};
    tri->normals = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}};
    tri->triangles = {0, 1, 2};
    // The plane stays and its normal turns round: the lone top corner goes to the half a in the
    // first round and to b in the second.
    for (bool lonePositive : {true, false}) {
        SCOPED_TRACE(lonePositive);
        FastHull hull(tri);
        FastHull a, b;
        const Plane plane(lonePositive ? Vector3{0, 1, 0} : Vector3{0, -1, 0}, {0, 0, 0});
        // No fill, so the halves hold the triangle's own surface and nothing else.
        hull.IsFillCut = false;
        hull.Split(plane, a, b);
        FastHull& top = lonePositive ? a : b;
        FastHull& other = lonePositive ? b : a;
        ASSERT_EQ(top.vertices.size(), 3u);
        ASSERT_EQ(other.vertices.size(), 6u);
        // The corners are at y = 1 and y = -1, so both crossings lie halfway: (0, 1, 0) to (0, -1,
        // 2) gives (0, 0, 1).
        const Vector3 p1{0, 0, 1}, p2{1, 0, 0};
        EXPECT_EQ(top.vertices[1], p1);
        EXPECT_EQ(top.vertices[2], p2);
        // The quad is stored as (p1, second corner, third corner) and (third corner, p2, p1),
        // which puts p2 at index 4.
        EXPECT_EQ(other.vertices[0], p1);
        EXPECT_EQ(other.vertices[4], p2);
        EXPECT_EQ(top.uv[1], Vector2(0, 0.5f));
        EXPECT_EQ(top.normals[2], Vector3(0.5f, 0.5f, 0));  // interpolated, not renormalised
        EXPECT_EQ(other.uv.size(), 6u);
        EXPECT_EQ(top.indices, (std::vector<int>{0, 1, 2}));
        ASSERT_EQ(hull.edge.size(), 2u);
        // Segment runs (p1, p2) when the lone corner is positive, else (p2, p1).
        EXPECT_EQ(hull.edge[0], lonePositive ? p1 : p2);
        EXPECT_EQ(hull.edge[1], lonePositive ? p2 : p1);
        // An attribute the source lacks is not made up.
        EXPECT_TRUE(top.tangents.empty());
    }
}

TEST(SlicingSplit, AnAttributeListLongerThanTheVerticesIsCarriedForEveryCorner) {
    // One spare coordinate past the last vertex: every corner has one, so both halves carry one per vertex.
    auto mesh = std::make_shared<pf::Mesh>();
    mesh->vertices = {{0, 1, 0}, {0, -1, 2}, {2, -1, 0}, {0, 2, 0}, {1, 2, 0}};
    mesh->uv = {{0, 0}, {0, 1}, {1, 0}, {0, 2}, {1, 2}, {9, 9}};
    // The first triangle crosses the plane; the second lies above it and follows whole into a. No
    // corner uses the spare (9, 9), so it must turn up in neither half.
    mesh->triangles = {0, 1, 2, 0, 3, 4};
    FastHull hull(mesh);
    hull.IsFillCut = false;
    FastHull a, b;
    hull.Split(Plane({0, 1, 0}, {0, 0, 0}), a, b);
    EXPECT_EQ(a.uv, (std::vector<Vector2>{{0, 0}, {0, 0.5f}, {0.5f, 0}, {0, 0}, {0, 2}, {1, 2}}));
    EXPECT_EQ(a.vertices.size(), 6u);
    // Read as two triangles: first crossing, second corner, third corner, then third corner,
    // second crossing, first crossing.
    EXPECT_EQ(b.uv, (std::vector<Vector2>{{0, 0.5f}, {0, 1}, {1, 0}, {1, 0}, {0.5f, 0}, {0, 0.5f}}));
    EXPECT_EQ(b.vertices.size(), 6u);
    EXPECT_TRUE(a.normals.empty());
}

TEST(SlicingSplit, OpenOutlinesLeaveNoCapTriangles) {
    // One triangle: a single segment left over is dropped, so nothing is added.
    auto tri = std::make_shared<pf::Mesh>();
    tri->vertices = {{0, 1, 0}, {0, -1, 2}, {2, -1, 0}};
    tri->triangles = {0, 1, 2};
    FastHull one(tri);
    FastHull a, b;
    one.Split(Plane({0, 1, 0}, {0, 0, 0}), a, b);
    EXPECT_EQ(a.vertices.size(), 3u);
    EXPECT_EQ(b.vertices.size(), 6u);

    // A square sheet: its two segments chain into one two-point loop, which fills with nothing.
    auto sheet = std::make_shared<pf::Mesh>();
    sheet->vertices = {{0, -1, 0}, {0, 1, 0}, {1, -1, 0}, {1, 1, 0}};
    sheet->triangles = {0, 1, 2, 1, 3, 2};
    FastHull two(sheet);
    FastHull a2, b2;
    two.Split(Plane({0, 1, 0}, {0, 0.25f, 0}), a2, b2);
    // The first triangle has one corner above the plane and the second has two, so the upper half
    // gets 1 + 2 triangles and the lower 2 + 1: nine indices on both sides.
    EXPECT_EQ(a2.indices.size(), 9u);   // surface only
    EXPECT_EQ(b2.indices.size(), 9u);
    EXPECT_EQ(a2.vertices.size(), 9u + 2u);  // the loop's points are still appended
}

// ---- whole cuts ----

TEST(SlicingCut, PlaneMissingTheMeshKeepsOneEqualFragment) {
    auto cube = shapes::Cube();
    // The plane at y = 5 is above the cube, so the half on its normal's side is empty and is not
    // kept.
    const auto parts = CutNow(cube, {{{0, 1, 0}, {0, 5, 0}}});
    ASSERT_EQ(parts.size(), 1u);
    const FastHull& h = parts[0];
    ASSERT_EQ(h.indices.size(), cube->triangles.size());
    // Compared through the indices, because splitting gives the fragment one vertex per triangle
    // corner: 36, against 24 shared ones in the source.
    for (size_t k = 0; k < h.indices.size(); ++k) {
        EXPECT_EQ(h.vertices[h.indices[k]], cube->vertices[cube->triangles[k]]);
        EXPECT_EQ(h.uv[h.indices[k]], cube->uv[cube->triangles[k]]);
    }
    EXPECT_EQ(h.vertices.size(), cube->triangles.size());  // no cap
    // The full size along the axes, not the half extents.
    EXPECT_EQ(h.Bounds, Vector3(2, 2, 2));
}

TEST(SlicingCut, NoPlanesYieldsTheSourceHullItself) {
    auto cube = shapes::Cube();
    const auto parts = CutNow(cube, {});
    ASSERT_EQ(parts.size(), 1u);
    // Without a plane no split takes place, so the hull keeps the 24 shared vertices and still
    // points to its source mesh.
    EXPECT_EQ(parts[0].vertices, cube->vertices);
    EXPECT_EQ(parts[0].mesh, cube);
    EXPECT_EQ(parts[0].Bounds, Vector3(2, 2, 2));
    EXPECT_EQ(parts[0].Centre(), Vector3(0, 0, 0));
}

TEST(SlicingCut, ClosedInputsGiveClosedFragmentsWithOutwardCaps) {
    struct Case {
        const char* name;
        std::shared_ptr<pf::Mesh> mesh;
        std::vector<Cut> cuts;
        size_t fragments;  // 0: not checked
    };
    const auto cube = shapes::Cube(), sphere = shapes::UvSphere(24, 14), torus = shapes::Torus(32, 16);
    const auto star = shapes::StarPrism(5);
    // The small cube spans x from 3.5 to 4.5, clear of the big one, which ends at 1. A plane
    // through both still gives two fragments, since pieces are told apart by their side of the
    // plane and not by whether they hang together.
    const auto twoCubes = shapes::Merge(*cube, *shapes::Cube(0.5f), {4, 0, 0});
    const std::vector<Case> cases = {
        {"cube, one plane", cube, {{Vector3{0.2f, 1, 0.1f}.normalized(), {0, 0.3f, 0}}}, 2},
        {"cube, two planes through a point", cube, {{{1, 0, 0}, {0.1f, 0, 0}}, {{0, 0, 1}, {0, 0, -0.2f}}}, 4},
        {"cube, three random planes", cube, RandomCuts(3, {0.1f, -0.1f, 0.05f}, 1), 0},
        {"sphere, equator through its vertices", sphere, {{{0, 1, 0}, {0, 0, 0}}}, 2},
        {"sphere, two planes through the centre", sphere, {{{1, 0, 0}, {0, 0, 0}}, {{0, 0, 1}, {0, 0, 0}}}, 4},
        {"sphere, three random planes", sphere, RandomCuts(3, {0.05f, 0.1f, 0}, 2), 0},
        {"torus, across its hole (ring with a hole)", torus, {{Vector3{0.05f, 1, 0.02f}.normalized(), {0, 0.01f, 0}}}, 2},
        {"torus, through its hole (two discs)", torus, {{{1, 0, 0}, {0.01f, 0, 0}}}, 2},
        {"torus, three random planes", torus, RandomCuts(3, {0.6f, 0, 0.1f}, 3), 0},
        {"star prism, across its axis", star, {{Vector3{0.05f, 1, 0.03f}.normalized(), {0, 0.1f, 0}}}, 2},
        {"star prism, along its axis", star, {{Vector3{1, 0.02f, 0.3f}.normalized(), {0.1f, 0, 0}}}, 2},
        {"star prism, three random planes", star, RandomCuts(3, {0, 0.05f, 0}, 4), 0},
        {"two cubes, one plane (two loops)", twoCubes, {{{0, 1, 0}, {0, 0.2f, 0}}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parts = CutNow(c.mesh, c.cuts);
        // How many pieces random planes leave is not fixed in advance, so those cases are judged
        // by soundness alone.
        if (c.fragments) {
            EXPECT_EQ(parts.size(), c.fragments);
        }
        ExpectSoundFragments(*c.mesh, c.cuts, parts);
    }
}

TEST(SlicingCut, CapsCoverTheHoleOnlyAroundIt) {
    // Across a torus the cap is a ring: its area must not include the hole.
    const auto torus = shapes::Torus(48, 24, 1.0f, 0.35f);
    // Just above y = 0, where this torus has vertices, so the plane does not run through those
    // corners.
    const auto parts = CutNow(torus, {{{0, 1, 0}, {0, 0.001f, 0}}});
    ASSERT_EQ(parts.size(), 2u);
    for (const FastHull& h : parts) {
        double capArea = 0;
        for (size_t t = 0; t + 2 < h.indices.size(); t += 3) {
            const Vector3 a = h.vertices[h.indices[t]], b = h.vertices[h.indices[t + 1]], c = h.vertices[h.indices[t + 2]];
            // Keeps the triangles with all three corners at the plane's height. A triangle of the
            // tube's surface has at least one corner off it.
            if (std::fabs(a.y - 0.001f) > 1e-5f || std::fabs(b.y - 0.001f) > 1e-5f || std::fabs(c.y - 0.001f) > 1e-5f)
                continue;
            capArea += Vector3::Cross(b - a, c - a).magnitude() / 2;
        }
        // Outer minus inner section of the faceted tube (radii about 1.35 and 0.65).
        const double r = std::sqrt(0.35 * 0.35 - 0.001 * 0.001);
        // About 4.40. With the hole filled in it would be about 5.73, far outside the 2 percent
        // allowed.
        const double ring = pf::Mathf::PI * ((1 + r) * (1 + r) - (1 - r) * (1 - r));
        EXPECT_NEAR(capArea, ring, 0.02 * ring);
    }
}

TEST(SlicingCut, HalfWithNoAreaIsDropped) {
    // A plane touching only the pole: the pole's triangles collapse onto it and are not a fragment.
    const auto sphere = shapes::UvSphere(16, 10);
    const auto parts = CutNow(sphere, {{{0, 1, 0}, {0, 1, 0}}});
    // The pole counts as positive, so that half does receive triangles, but without area. If they
    // were kept, there would be a second fragment with nothing to show.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_TRUE(parts[0].HasArea());
    EXPECT_NEAR(Volume(parts[0]), Volume(*sphere), 1e-4);
}

TEST(SlicingCut, MissingAttributesStayMissing) {
    // The bits choose what is removed: 1 coordinates, 2 normals, 4 tangents. Thus 5 removes
    // coordinates and tangents, and 0 is the full mesh.
    for (int missing = 0; missing < 8; ++missing) {
        SCOPED_TRACE(missing);
        auto cube = shapes::Cube();
        if (missing & 1) cube->uv.clear();
        if (missing & 2) cube->normals.clear();
        if (missing & 4) cube->tangents.clear();
        const auto parts = CutNow(cube, {{{1, 0, 0}, {0.1f, 0, 0}}, {{0, 1, 0}, {0, 0.2f, 0}}});
        ASSERT_EQ(parts.size(), 4u);
        for (const FastHull& h : parts) {
            // A list is either empty or has one entry per vertex, those of the caps included.
            EXPECT_EQ(h.uv.size(), (missing & 1) ? 0u : h.vertices.size());
            EXPECT_EQ(h.normals.size(), (missing & 2) ? 0u : h.vertices.size());
            EXPECT_EQ(h.tangents.size(), (missing & 4) ? 0u : h.vertices.size());
        }
    }
}

TEST(SlicingCut, RaggedAttributesAreCarriedPerCornerAndLeftOutOfMeshes) {
    auto cube = shapes::Cube();
    cube->uv.resize(10);  // fewer coordinates than vertices: carried only for the corners that have one
    // One short of the 24 vertices.
    cube->tangents.resize(23);
    auto parts = CutNow(cube, {{{1, 0, 0}, {0.1f, 0, 0}}, {{0, 1, 0}, {0, 0.2f, 0}}});
    ASSERT_EQ(parts.size(), 4u);
    for (FastHull& h : parts) {
        EXPECT_LT(h.uv.size(), h.vertices.size());
        // Not strictly less: a fragment whose corners have their tangents can have a full list.
        EXPECT_LE(h.tangents.size(), h.vertices.size());
        EXPECT_EQ(h.normals.size(), h.vertices.size());
        const auto mesh = h.GetMesh();
        // A short list cannot be matched to the vertices by index, so GetMesh leaves it out.
        EXPECT_TRUE(mesh->uv.empty());
        EXPECT_TRUE(mesh->tangents.empty() || mesh->tangents.size() == mesh->vertices.size());
        EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    }
}

TEST(SlicingCut, WithoutFillTheFragmentsStayOpen) {
    const auto parts = CutNow(shapes::Cube(), {{{0, 1, 0}, {0, 0.3f, 0}}}, false);
    ASSERT_EQ(parts.size(), 2u);
    // The section stays a hole, and its rim is what OpenEdges counts.
    for (const FastHull& h : parts) EXPECT_GT(shapes::OpenEdges(h.vertices, h.indices), 0);
}

// ---- meshes and bookkeeping ----

TEST(SlicingHull, GetMeshUsesWideIndicesAndComputesBounds) {
    // About 25k triangles: de-indexed, a fragment passes 65,535 vertices.
    const auto sphere = shapes::UvSphere(128, 100, 3.0f);
    // The plane misses the sphere, but the split still gives one vertex per corner: 2 * 128 * 98 =
    // 25,088 triangles make 75,264 vertices.
    auto parts = CutNow(sphere, {{{0, 1, 0}, {0, 10, 0}}});
    ASSERT_EQ(parts.size(), 1u);
    const auto mesh = parts[0].GetMesh();
    ASSERT_GT(mesh->vertexCount(), 65535);
    // The largest index must reach the last vertex, which indices cut down to 16 bits could not.
    uint32_t top = 0;
    for (uint32_t i : mesh->triangles) top = std::max(top, i);
    EXPECT_EQ(top, static_cast<uint32_t>(mesh->vertexCount() - 1));
    EXPECT_NEAR(mesh->bounds.extents.y, 3.0f, 1e-5f);
    EXPECT_NEAR(mesh->bounds.center.x, 0.0f, 1e-5f);
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    EXPECT_EQ(parts[0].GetMesh(), mesh);  // built once
}

TEST(SlicingHull, BathMeshAppendsWithRaisedIndices) {
    auto tri = std::make_shared<pf::Mesh>();
    tri->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    tri->uv = {{0, 0}, {0, 1}, {1, 0}};
    tri->triangles = {0, 1, 2};
    FastHull a(tri), b(tri);
    a.BathMesh(b);
    EXPECT_EQ(a.vertices.size(), 6u);
    EXPECT_EQ(a.uv.size(), 6u);
    // The second hull's 0, 1, 2 are raised by the three vertices already there.
    EXPECT_EQ(a.indices, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(a.GetMesh()->vertexCount(), 6);  // not the stale source mesh
}

TEST(SlicingTask, ConstructorsBuildLocalPlanes) {
    auto cube = shapes::Cube();
    const Placement at = Placement::FromTRS({10, 0, 0}, pf::Quaternion::identity(), {1, 1, 1});
    pf::Random::InitState(3);
    // Three planes for each of the two points, six together, with normals drawn at random.
    Task byPoints(cube, at, std::vector<Vector3>{{10, 0, 0}, {11, 0, 0}}, 3);
    ASSERT_EQ(byPoints.planes.size(), 6u);
    for (const Plane& p : byPoints.planes) EXPECT_NEAR(p.Normals.magnitude(), 1.0f, 1e-5f);
    EXPECT_NE(byPoints.planes[0].Normals, byPoints.planes[1].Normals);
    EXPECT_EQ(byPoints.Hull.vertices, cube->vertices);

    Task byPoint(cube, at, Vector3{10, 0, 0}, 2);
    EXPECT_EQ(byPoint.planes.size(), 2u);
    // The given point in local space: world (10, 0, 0) less the placement's offset of (10, 0, 0).
    EXPECT_EQ(byPoint.TatteredPos, Vector3::zero());

    Task pairs(cube, at, std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}}, std::vector<Vector3>{{10, 0.5f, 0}});
    ASSERT_EQ(pairs.planes.size(), 1u);  // stops at the shorter list
    EXPECT_EQ(pairs.planes[0].Point, Vector3(-10, 0.5f, 0));  // n (n . p) = (0, 0.5, 0), then into local space

    // Both normals share one point, so there are as many planes as normals. The local point is
    // 10.5 - 10 = 0.5 along x.
    Task fan(cube, at, std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}}, Vector3{10.5f, 0, 0});
    ASSERT_EQ(fan.planes.size(), 2u);
    EXPECT_EQ(fan.TatteredPos, Vector3(0.5f, 0, 0));
    EXPECT_TRUE(fan.IsFillCut);
    // Building a task does not run it.
    EXPECT_FALSE(fan.Ready());
}

TEST(SlicingTask, CheckIsStrict) {
    FastHull hull(shapes::Cube());
    EXPECT_FALSE(Task::Check(hull, {1, 1, 1}, 0.0f));
    // The limit is tried from both sides: exactly 2 is refused and 2.001 is accepted.
    EXPECT_FALSE(Task::Check(hull, {3, 1, 1}, 2.0f));
    EXPECT_TRUE(Task::Check(hull, {3, 1, 1}, 2.001f));
    EXPECT_FALSE(Task::Check(hull, {1, 1, 1}, -1.0f));
}

TEST(SlicingTask, DestroyEmptiesAFinishedTask) {
    Task task(shapes::Cube(), Placement{}, std::vector<Vector3>{{0, 1, 0}}, Vector3{0, 0, 0});
    SlicingManage::Run(task);
    // Read before Destroy, which empties the hulls.
    EXPECT_EQ(task.FragmentMeshes().size(), 2u);
    task.Destroy();
    EXPECT_TRUE(task.CompleteHull.empty());
    EXPECT_TRUE(task.planes.empty());
    EXPECT_FALSE(SlicingManage::Instance().Coplane(task.Hull));
}

// ---- the worker threads ----

namespace {

// Throws from inside the cut, at the point where a cap is given its coordinates.
class ThrowingMapper : public UvMapper {
public:
    void Map(const std::vector<Vector3>&, Vector3, std::vector<Vector4>&, std::vector<Vector4>&, std::vector<Vector2>&,
             std::vector<Vector2>&) const override {
        throw std::runtime_error("no coordinates");
    }
};

// Polls once a millisecond until done() holds and keeps what Poll hands over, since a finished
// task is not handed out twice. After 120 s it returns false, so a worker that does not finish
// fails the test instead of hanging it.
template <class Done>
bool PollUntil(Done done, std::vector<SlicingManage::Finished>& got) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        for (auto& f : SlicingManage::Instance().Poll()) got.push_back(std::move(f));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST(SlicingThreaded, TasksRunConcurrentlyAndLeaveNothingBehind) {
    SlicingManage& manage = SlicingManage::Instance();
    // The manager is shared by the whole program, so a task left by an earlier test would spoil
    // the counts below.
    ASSERT_TRUE(manage.tasks.empty());
    const auto sphere = shapes::UvSphere(32, 18);
    auto mapper = std::make_shared<WorldUvMapper>(Vector2{0.5f, 0.5f});  // one mapper shared by every worker
    // The planes are drawn when a Task is built, on this thread, so the seed fixes them in
    // whatever order the workers run.
    pf::Random::InitState(11);

    std::vector<std::shared_ptr<Task>> kept;
    std::shared_ptr<Task> destroyed;
    for (int k = 0; k < 12; ++k) {
        auto task = std::make_shared<Task>(sphere, Placement{}, Vector3{0.05f, 0, -0.05f}, 3);
        task->uvMapper = mapper;
        manage.Split(task);
        // Of the 12 tasks, 0 is destroyed, 1, 4, 7 and 10 are left to the manager, and the other
        // seven are kept here.
        if (k == 0) destroyed = task;   // abandoned by Destroy while it may still run
        else if (k % 3 != 1) kept.push_back(task);  // the others' readers drop them at once
    }
    // A null task is ignored and does not enter the list.
    manage.Split(nullptr);
    destroyed->Destroy();
    // A task leaves the list during a poll, not when its worker ends or when it is destroyed, so
    // the full number is still there.
    EXPECT_EQ(manage.tasks.size(), 12u);

    std::vector<SlicingManage::Finished> got;
    ASSERT_TRUE(PollUntil([&] { return manage.tasks.empty(); }, got));
    EXPECT_EQ(got.size(), 11u);  // all but the destroyed one
    for (const auto& f : got) {
        EXPECT_NE(f.task, destroyed);
        ASSERT_TRUE(f.task->Ready());
        ASSERT_EQ(f.meshes.size(), f.task->CompleteHull.size());
        double sum = 0;
        for (const auto& m : f.meshes) {
            EXPECT_EQ(shapes::OpenEdges(m->vertices, m->triangles), 0);
            sum += Volume(*m);
        }
        EXPECT_NEAR(sum, Volume(*sphere), 1e-4 * Volume(*sphere));
    }
    for (const auto& t : kept) EXPECT_TRUE(t->Ready());
    // The destroyed task still becomes ready, though its result was not handed out.
    EXPECT_TRUE(destroyed->Ready());
    EXPECT_TRUE(manage.Poll().empty());
}

TEST(SlicingThreaded, WorkerFailureIsCaughtAndDropped) {
    SlicingManage& manage = SlicingManage::Instance();
    // In place before Split, because the failure's message is looked for in it below.
    pf::LogCapture log;
    // The task's mapper reaches the hulls the cut makes, so the second plane's caps use it.
    auto task = std::make_shared<Task>(shapes::Cube(), Placement{}, std::vector<Vector3>{{0, 1, 0}, {1, 0, 0}},
                                       Vector3{0, 0, 0});
    task->uvMapper = std::make_shared<ThrowingMapper>();
    manage.Split(task);
    std::vector<SlicingManage::Finished> got;
    ASSERT_TRUE(PollUntil([&] { return manage.tasks.empty(); }, got));
    // A failed task leaves the list without being handed out and stays unready, so code that waits
    // on Ready alone would wait without end.
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(task->Ready());
    EXPECT_TRUE(task->FragmentMeshes().empty());
    EXPECT_TRUE(log.contains("no coordinates"));
}
