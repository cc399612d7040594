// Collision queries of the CAE finite-element layer: which triangles of two
// models (or of one model against itself) intersect, or come within a padding
// distance of each other.
//
// A model is a list of triangles, each carrying an id of the caller's.  The
// manager finds candidate pairs from the triangles' bounding boxes grown by
// the padding, then decides each candidate exactly: a pair whose triangles
// meet (touching counts) is reported with its intersect flag set; with the
// contact goal, a pair that does not meet but whose distance is at most the
// padding is reported without the flag.  Pairs come out in the order of the
// triangles in the first model, then in the second.
#ifndef QOR_CAEFEM_COLLIDE_H
#define QOR_CAEFEM_COLLIDE_H

#include <cstddef>
#include <memory>
#include <vector>

namespace TYX::CaeFem::Collide {

// What a collision run looks for.
enum class Goal : int {
    FirstContact = 0,   // stop at the first pair that meets or comes within the padding
    Intersections = 1,  // every pair of triangles that meet
    Contacts = 2,       // every pair that meets or comes within the padding
};

// Where the padding distance of a run comes from.
enum class Padding : int {
    None = 0,            // no padding: only meeting triangles count
    CollideDistance = 1, // the distance given to PerformCollide
    ModelClearance = 2,  // the larger clearance of the two models
};

// One triangle of a model: three corners and the caller's id.
struct Triangle {
    double corners[3][3] = {};
    unsigned id = 0;
};

// A reported pair: the ids of a triangle of the first model and of one of the
// second, and whether the two triangles meet.
struct CollisionPair {
    unsigned id1 = 0;
    unsigned id2 = 0;
    bool intersect = false;
};

class Model {
public:
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Triangles kept (a triangle with a corner that is not finite is left
    // out: it cannot be placed).
    std::size_t GetNumTriangles() const;
    double GetClearance() const { return m_dClearance; }
    Goal GetGoal() const { return m_eGoal; }
    Padding GetPadding() const { return m_ePadding; }

private:
    friend class Manager;
    struct Data;
    Model(std::unique_ptr<Data> data, double clearance, Goal goal, Padding padding);

    std::unique_ptr<Data> m_pzData;
    double m_dClearance;
    Goal m_eGoal;
    Padding m_ePadding;
};

class Manager {
public:
    // A model of the triangles with its clearance (a negative or not finite
    // clearance counts as 0) and its default goal and padding.
    static std::unique_ptr<Model> CreateModel(const std::vector<Triangle>& triangles, double clearance, Goal goal,
                                              Padding padding);

    // A manager over two models; the same model twice compares the model
    // with itself (each pair once, never a triangle with itself).  The
    // models must outlive the manager.
    Manager(const Model& first, const Model& second);

    // Runs the query; distance is the padding under Padding::CollideDistance
    // of the first model (negative or not finite counts as 0).  Returns the
    // number of pairs found; earlier results are replaced.
    std::size_t PerformCollide(Goal goal, double distance);

    const std::vector<CollisionPair>& GetCollisions() const { return m_aPairs; }

private:
    const Model& m_zFirst;
    const Model& m_zSecond;
    std::vector<CollisionPair> m_aPairs;
};

}  // namespace TYX::CaeFem::Collide

#endif
