// Fills the closed outline of a cut (loops, holes included) with triangles by ear clipping.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/math.h"

class ITriangulator {
public:
    virtual ~ITriangulator() = default;
    // New edges (point index pairs), new triangles (point indices), new triangle edges (edge numbers).
    virtual void Fill(std::vector<int>& newEdges, std::vector<int>& newTriangles, std::vector<int>& newTriangleEdges) = 0;
};

class Triangulator : public ITriangulator {
public:
    // edges: pairs of indices into points, one closed loop after another.
    Triangulator(std::vector<pf::Vector3> points, std::vector<int> edges, pf::Vector3 planeNormal);

    void Fill(std::vector<int>& newEdges, std::vector<int>& newTriangles, std::vector<int>& newTriangleEdges) override;
    // Diagnostic: recomputes every corner and logs a mismatch with the stored concavity.
    bool ValidateConcavities();

private:
    pf::Vector3 Start(int edge) const { return points[edges[edge]]; }
    pf::Vector3 End(int edge) const { return points[edges[edge + 1]]; }
    bool IsConcave(pf::Vector3 a, pf::Vector3 b, pf::Vector3 c) const;
    bool IsLinePairConcave(pf::Vector3 d1, pf::Vector3 d2) const;
    bool CornerConcavity(int loop, int corner) const;
    void FindLoops();
    void FindConcavities();
    // reflex[loop] holds the end point of every concave corner of the loop, in no order: the ear test's candidates.
    void FindReflex(int loop);
    // Takes a concave corner's point out of reflex (add false) or puts it in.
    void Reflex(int loop, int corner, bool add);
    bool Overlaps(int loop, int a, int b, int c) const;
    // Index of the loop merged away, or -1.
    int MergeHole(int loop, int j, int a, int b, int c);
    void FillTriangle(int loop, int prev, int j, int next, int nextNext);
    void RemoveDuplicateEdges();

    std::mutex key;
    std::vector<pf::Vector3> points;
    std::vector<int> edges;
    std::vector<int> triangles;
    std::vector<int> triangleEdges;
    std::vector<std::vector<int>> loops;
    std::vector<std::vector<unsigned char>> concavities;  // bools; bytes keep erase and insert cheap
    std::vector<std::vector<int>> reflex;
    std::vector<int> duplicateEdges;
    pf::Vector3 planeNormal;
    int originalEdgeCount = 0;
};
