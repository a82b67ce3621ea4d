// A hull that can be split by a plane, capping both halves.
#pragma once

#include <memory>

#include "battle/slicing/hull_base.h"
#include "battle/slicing/plane.h"

namespace Slicing {

class FreshPages;

class FastHull : public HullBase {
public:
    pf::Vector3 Bounds{-1, -1, -1};  // size of the bounding box; negative until computed
    pf::Vector3 centre;
    // Engine mesh: the source mesh for a hull built from one, else built on first GetMesh (main thread).
    std::shared_ptr<pf::Mesh> mesh;

    FastHull() = default;
    explicit FastHull(std::shared_ptr<pf::Mesh> source);

    // a gets the normal's side (points on the plane included), b the rest; both start empty.
    void Split(const Plane& plane, FastHull& a, FastHull& b);
    void BoundsSize();
    pf::Vector3 Centre() const { return centre; }
    std::shared_ptr<pf::Mesh> GetMesh();
    void BathMesh(const FastHull& other);
    // False when every triangle is degenerate: such a hull has no volume to collide with.
    bool HasArea() const;

private:
    struct Counts;
    struct Cursor;  // where the next values of a half go; the halves are sized before the writing pass
    struct CutPoints {
        float t1, t2;          // along the sides from the lone corner to the other two
        pf::Vector3 p1, p2;
    };
    void SplitWhole(const Plane& plane, const unsigned char* positive, FastHull& a, FastHull& b);
    void SplitRagged(const Plane& plane, const unsigned char* positive, FastHull& a, FastHull& b);
    CutPoints Cutting(const Plane& plane, int c0, int c1, int c2) const;
    void AddCutSegment(const CutPoints& at, bool lonePositive);
    static Cursor Open(FastHull& half, const Counts& counts, FreshPages& pages);
    void CopyTriangle(Cursor& target, int i0, int i1, int i2) const;
    void SplitTriangle(const Plane& plane, bool lonePositive, Cursor& top, Cursor& other, int c0, int c1, int c2);
    void FillCut(FastHull& a, FastHull& b, pf::Vector3 normal);
};

}  // namespace Slicing
