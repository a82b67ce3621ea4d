/*
 * Fills a cut's outline by clipping one corner at a time. An edge is named by the offset of its
 * first point in the flat list edges, so edge numbers are even until Fill halves them for the
 * caller. FindLoops groups the edges, FindConcavities marks the corners, and Fill then clips ears
 * with FillTriangle or joins a hole to the loop with MergeHole. The lists loops, concavities and
 * reflex run in parallel and must change together. Corner k of a loop is the point where its edge
 * k ends and the next begins.
 */
#include "battle/slicing/triangulator.h"

#include <algorithm>
#include <limits>

#include "battle/slicing/tools.h"
#include "platform/log.h"

using pf::Vector3;

Triangulator::Triangulator(std::vector<Vector3> points_, std::vector<int> edges_, Vector3 planeNormal_)
    : points(std::move(points_)), edges(std::move(edges_)), planeNormal(planeNormal_),
      originalEdgeCount(static_cast<int>(edges.size())) {}

// Positive for a right turn seen from the normal's tip, so outer loops must run counterclockwise
// and holes clockwise. With normal (0,0,1), going along (1,0,0) and then (0,-1,0) gives 1,
// concave; a straight corner gives 0 and counts as convex.
bool Triangulator::IsConcave(Vector3 a, Vector3 b, Vector3 c) const {
    return Vector3::Dot(c - b, Vector3::Cross(b - a, planeNormal)) > 0.0f;
}

bool Triangulator::IsLinePairConcave(Vector3 d1, Vector3 d2) const {
    return Vector3::Dot(d2, Vector3::Cross(d1, planeNormal)) > 0.0f;
}

bool Triangulator::CornerConcavity(int loop, int corner) const {
    const std::vector<int>& l = loops[loop];
    const int e1 = l[corner], e2 = l[(corner + 1) % l.size()];
    return IsLinePairConcave(End(e1) - Start(e1), End(e2) - Start(e2));
}

void Triangulator::Fill(std::vector<int>& newEdges, std::vector<int>& newTriangles, std::vector<int>& newTriangleEdges) {
    std::lock_guard<std::mutex> lock(key);
    triangles.clear();
    triangleEdges.clear();
    FindLoops();
    FindConcavities();
    duplicateEdges.clear();

    for (int i = 0; i < static_cast<int>(loops.size()); ++i) {
        int j = 0, f = 0;
        while (loops[i].size() > 2) {
            const int n = static_cast<int>(loops[i].size());
            const int next = (j + 1) % n, nextNext = (j + 2) % n;
            const int a = edges[loops[i][j]], b = edges[loops[i][next]], c = edges[loops[i][nextNext]];
            // The ear's tip b is corner j. Holes are looked for only after the loop's own corners
            // have allowed the ear.
            if (concavities[i][j] || Overlaps(i, a, b, c)) {
                ++f;
                ++j;
            } else if (const int removed = MergeHole(i, j, a, b, c); removed >= 0) {
                f = 0;
                // Erasing an earlier loop moved this one down a place.
                if (removed < i) --i;
            } else {
                // j stays put: unless next wrapped to 0, its slot now holds the new side a-c, and
                // the next ear tried starts at a again.
                FillTriangle(i, j == 0 ? n - 1 : j - 1, j, next, nextNext);
                f = 0;
            }
            // f and j grow together and only f is reset on success, so this break needs a whole
            // pass from corner 0 with nothing clipped or merged.
            if (f >= static_cast<int>(loops[i].size())) break;
            if (j >= static_cast<int>(loops[i].size())) j = f = 0;
        }
        // A finished loop goes now, so no later ear takes its leftovers for a hole.
        if (loops[i].size() <= 2) {
            loops.erase(loops.begin() + i);
            concavities.erase(concavities.begin() + i);
            reflex.erase(reflex.begin() + i);
            --i;
        }
    }

    // Loops in which no ear was found are closed as a fan, without the concavity and overlap
    // tests. Each call removes one side, so this ends.
    for (int i = 0; i < static_cast<int>(loops.size()); ++i)
        while (loops[i].size() > 2) FillTriangle(i, 0, 1, 2, 3 % static_cast<int>(loops[i].size()));

    RemoveDuplicateEdges();

    newEdges.assign(edges.begin() + std::min<size_t>(originalEdgeCount, edges.size()), edges.end());
    newTriangles = triangles;
    newTriangleEdges.resize(triangleEdges.size());
    // Offsets become edge numbers, so offset 6 is edge 3. They count from the first original edge,
    // not from the start of newEdges.
    for (size_t k = 0; k < triangleEdges.size(); ++k) newTriangleEdges[k] = triangleEdges[k] / 2;
}

// A loop closes when an edge ends at the point index its first edge began with: pairs 0-1, 1-2,
// 2-0 give the loop {0, 2, 4}. A gap is logged but its edge is kept; a run still open at the end
// is dropped.
void Triangulator::FindLoops() {
    loops.clear();
    std::vector<int> current;
    for (int e = 0; e + 1 < static_cast<int>(edges.size()); e += 2) {
        if (!current.empty() && edges[e] != edges[current.back() + 1]) pf::Log("The edges do not form an edge loop!");
        current.push_back(e);
        if (edges[e + 1] == edges[current.front()]) {
            loops.push_back(std::move(current));
            current.clear();
        }
    }
}

void Triangulator::FindConcavities() {
    concavities.assign(loops.size(), {});
    for (size_t i = 0; i < loops.size(); ++i) {
        const std::vector<int>& l = loops[i];
        const size_t n = l.size();
        concavities[i].resize(n);
        for (size_t k = 0; k < n; ++k)
            concavities[i][k] = IsConcave(Start(l[k]), Start(l[(k + 1) % n]), Start(l[(k + 2) % n]));
    }
    reflex.assign(loops.size(), {});
    for (size_t i = 0; i < loops.size(); ++i) FindReflex(static_cast<int>(i));
}

void Triangulator::FindReflex(int loop) {
    std::vector<int>& r = reflex[loop];
    r.clear();
    for (size_t k = 0; k < loops[loop].size(); ++k)
        if (concavities[loop][k]) r.push_back(edges[loops[loop][k] + 1]);
}

// Looks the corner up in both loops and concavities, so call it only while the two agree on
// positions.
void Triangulator::Reflex(int loop, int corner, bool add) {
    if (!concavities[loop][corner]) return;
    std::vector<int>& r = reflex[loop];
    const int p = edges[loops[loop][corner] + 1];
    if (add) {
        r.push_back(p);
        return;
    }
    // Removes a single entry, since after a merge two concave corners may end at the same point.
    const auto at = std::find(r.begin(), r.end(), p);
    if (at == r.end()) return;
    *at = r.back();
    r.pop_back();
}

// Looks only at this loop's corners; MergeHole looks at the other loops. An ear without area
// overlaps nothing and may be clipped.
bool Triangulator::Overlaps(int loop, int a, int b, int c) const {
    const Vector3 pa = points[a], pb = points[b], pc = points[c];
    // IsPointInsideTriangle's degenerate test, once for the whole loop.
    if (Vector3::Cross(pb - pa, pc - pa).sqrMagnitude() < 1e-10f) return false;
    // A corner outside the ear's box (widened for points a rounding off the plane) cannot be inside the ear: most
    // candidates go on a few comparisons instead of the three cross products.
    Vector3 lo = Vector3::Min(pa, Vector3::Min(pb, pc)), hi = Vector3::Max(pa, Vector3::Max(pb, pc));
    const Vector3 size = hi - lo;
    const float slack = 1e-3f * std::max(size.x, std::max(size.y, size.z)) + 1e-6f;
    lo = lo - Vector3(slack, slack, slack);
    hi = hi + Vector3(slack, slack, slack);
    // Only concave corners can lie inside an ear, and a cap outline has few.
    for (const int p : reflex[loop]) {
        const Vector3 pp = points[p];
        if (pp.x < lo.x || pp.x > hi.x || pp.y < lo.y || pp.y > hi.y || pp.z < lo.z || pp.z > hi.z) continue;
        // Positions are compared as well as indices, because a point on a corner of the ear would
        // otherwise count as inside.
        if (p == a || p == b || p == c || pp == pa || pp == pb || pp == pc) continue;
        // Tools::IsPointInsideTriangle without its degenerate test, done above.
        const Vector3 qa = pa - pp, qb = pb - pp, qc = pc - pp;
        if (Vector3::Dot(Vector3::Cross(qa, qb), planeNormal) >= 0.0f &&
            Vector3::Dot(Vector3::Cross(qb, qc), planeNormal) >= 0.0f &&
            Vector3::Dot(Vector3::Cross(qc, qa), planeNormal) >= 0.0f)
            return true;
    }
    return false;
}

// Among the other loops' concave corners inside the ear, picks the one nearest side a-b and joins
// that loop to this one by a bridge between a and that corner.
int Triangulator::MergeHole(int loop, int j, int a, int b, int c) {
    const Vector3 pa = points[a], pb = points[b], pc = points[c];
    const Vector3 side = Vector3::Cross(planeNormal, pb - pa);
    int other = -1, corner = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int o = 0; o < static_cast<int>(loops.size()); ++o) {
        if (o == loop) continue;
        for (int k = 0; k < static_cast<int>(loops[o].size()); ++k) {
            if (!concavities[o][k]) continue;
            const Vector3 p = End(loops[o][k]);
            if (!Tools::IsPointInsideTriangle(p, pa, pb, pc, planeNormal)) continue;
            // This is the distance from side a-b times that side's length, which is the same for
            // all candidates, so it ranks them by distance.
            const float score = Vector3::Dot(p - pa, side);
            if (other < 0 || score < best) {
                best = score;
                other = o;
                corner = k;
            }
        }
    }
    if (other < 0) return -1;

    const std::vector<int>& hole = loops[other];
    const int m = static_cast<int>(hole.size());
    const int q = edges[hole[corner] + 1];
    const int e1 = static_cast<int>(edges.size());
    edges.insert(edges.end(), {q, a});
    const int e2 = e1 + 2;
    edges.insert(edges.end(), {a, q});
    // The way out copies the way back in reverse. It must sit directly after it in edges, as
    // RemoveDuplicateEdges relies on that.
    duplicateEdges.push_back(e2);

    // The path goes from a to q, once round the hole back to q, then to a again. A hole of 3 sides
    // joined to a loop of 4 gives 3 + 4 + 2 = 9 sides.
    std::vector<int> run{e2};
    std::vector<unsigned char> runConcave{0};
    for (int k = 1; k <= m; ++k) {
        run.push_back(hole[(corner + k) % m]);
        runConcave.push_back(concavities[other][(corner + k) % m]);
    }
    run.push_back(e1);
    runConcave.push_back(0);

    loops[loop].insert(loops[loop].begin() + j, run.begin(), run.end());
    concavities[loop].insert(concavities[loop].begin() + j, runConcave.begin(), runConcave.end());
    const int n = static_cast<int>(loops[loop].size());
    // Only the corners at the bridge's ends have new neighbours: the two at a and the two at q.
    for (int k : {j == 0 ? n - 1 : j - 1, j, j + m, j + m + 1}) concavities[loop][k] = CornerConcavity(loop, k);
    FindReflex(loop);

    loops.erase(loops.begin() + other);
    concavities.erase(concavities.begin() + other);
    reflex.erase(reflex.begin() + other);
    return other;
}

void Triangulator::FillTriangle(int loop, int prev, int j, int next, int nextNext) {
    std::vector<int>& l = loops[loop];
    std::vector<unsigned char>& concave = concavities[loop];
    const int ej = l[j], en = l[next], enn = l[nextNext];
    const int a = edges[ej], b = edges[en], c = edges[enn];
    // These entries must go before the flags and positions they are looked up by change.
    for (int k : {prev, j, next}) Reflex(loop, k, false);
    // With three sides left, the last one already joins c to a, so no new edge is made.
    int closing = enn;
    if (l.size() != 3) {
        closing = static_cast<int>(edges.size());
        edges.insert(edges.end(), {a, c});
    }
    triangles.insert(triangles.end(), {a, b, c});
    triangleEdges.insert(triangleEdges.end(), {ej, en, closing});

    const Vector3 pa = points[a], pc = points[c];
    // The corners at a and c now meet the new side a-c, so a concave one may have become convex.
    concave[prev] = Vector3::Dot(pc - pa, Vector3::Cross(pa - Start(l[prev]), planeNormal)) > 0.0f;
    concave[next] = Vector3::Dot(End(enn) - pc, Vector3::Cross(pc - pa, planeNormal)) > 0.0f;
    l[next] = closing;
    l.erase(l.begin() + j);
    concave.erase(concave.begin() + j);
    // The erase moved the corners after j down one place.
    for (int k : {prev, next}) Reflex(loop, k > j ? k - 1 : k, true);
}

// Drops the second edge of each bridge. With the pair at 20 and 22, erasing 22 turns a side
// numbered 22 into 20, its twin, and 24 into 22. Later duplicates shift the same way.
void Triangulator::RemoveDuplicateEdges() {
    for (size_t n = 0; n < duplicateEdges.size(); ++n) {
        const int d = duplicateEdges[n];
        edges.erase(edges.begin() + d, edges.begin() + d + 2);
        for (int& side : triangleEdges)
            if (side >= d) side -= 2;
        for (size_t later = n + 1; later < duplicateEdges.size(); ++later)
            if (duplicateEdges[later] >= d) duplicateEdges[later] -= 2;
    }
}

bool Triangulator::ValidateConcavities() {
    bool valid = true;
    for (int i = 0; i < static_cast<int>(loops.size()); ++i)
        for (int k = 0; k < static_cast<int>(loops[i].size()); ++k)
            if (CornerConcavity(i, k) != concavities[i][k]) {
                pf::Log("Concavity not valid!");
                valid = false;
            }
    return valid;
}
