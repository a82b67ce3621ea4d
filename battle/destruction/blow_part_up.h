// A prop pre-cut into pieces when the scene starts: the pieces become invisible triggers on the layer
// "posui", and the pieces of each model's material are drawn merged into one mesh. Pieces around a point
// can be cut again and blown off (nothing in the game asks for that yet).
#pragma once

#include <memory>
#include <vector>

#include "battle/slicing/task.h"
#include "platform/handle.h"
#include "platform/material.h"
#include "platform/object.h"
#include "platform/render/mesh_filter.h"

class BlowPartUp : public pf::Component {
public:
    int cuts = 2;   // planes of the first, whole cut
    int cuts1 = 2;  // planes of a break-off
    std::vector<pf::Handle<pf::MeshFilter>> CutsModel;
    std::vector<pf::Vector3> plane;
    std::vector<std::shared_ptr<Slicing::Task>> tasks;
    float BlastForce = 200;
    float DestroyTime = 3;
    bool isTrigger = false;
    float Range = 2;  // radius of the break-off search
    bool IsFillCut = true;
    bool IsChek = false;  // a break-off is running
    std::vector<pf::Handle<pf::GameObject>> qigeall;  // every piece still in place
    std::vector<Slicing::FastHull> hullall;           // their hulls, at the same positions
    std::vector<pf::Handle<pf::GameObject>> BathMesh;  // per model: the object showing its merged pieces
    std::vector<std::shared_ptr<pf::Material>> BathMat;
    pf::Vector3 pos;

    // Seconds between the start and the pieces taking the model's place.
    static constexpr float kPieceDelay = 1.0f;
    // The layer the break-off searches.
    static constexpr int kPieceLayer = 6;

    // The pieces take the place of each model whose cut has finished.
    void Blast();
    // Re-merges the pieces that share model index's material into its BathMesh.
    void BathQigeAll(int index);
    // Starts a break-off around point, searching along the placement's forward direction.
    void Blast(const pf::Transform* placement, pf::Vector3 point);
    // Finishes a break-off once its first cut is done.
    void Blast_delay();

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<pf::Handle<pf::MeshFilter>> models_;    // per task of the whole cut
    std::vector<pf::Handle<pf::GameObject>> breaking_;  // per task of the break-off: the piece being cut
    pf::Vector3 breakPoint_;                             // world point of the break-off
};
