// Element-type strategies: one shared, stateless object per shell or plane
// element type that knows the type's natural coordinates, shape functions and
// their derivatives.  Node coordinates are passed in on every call, so the
// same instance serves every element of its type.
//
// Conventions:
// - a natural point is three doubles (xi, eta, zeta); triangle types use
//   zeta = 1 - xi - eta, quadrilateral types ignore zeta;
// - a node array is nodeCount points of three doubles (flat, x y z per node);
// - a weight or derivative array is nodeCount doubles;
// - a frame is an affine frame of 16 doubles (see utlMatrix.h).
// Every operation returns a status and works on the caller's arrays and
// small fixed-size locals; nothing allocates.
#ifndef QOR_TYPE_ELEM_STRATEGY_H
#define QOR_TYPE_ELEM_STRATEGY_H

#include <cstdint>
#include <new>

class typeElemStrategy {
public:
    // Largest node count of any strategy (the curved membrane).
    static constexpr int kMaxNodes = 15;
    // Creator table size: ids 0 .. 242.
    static constexpr int kTableSize = 243;

    // The shared instance for an element-type id, made on first request;
    // null for an id without a strategy.  Callers never delete it.
    static typeElemStrategy* create(int32_t typeId);
    // Destroys every instance; a later create makes fresh ones.
    static void releaseAll();

    int32_t typeId = 0;
    int32_t nodeCount = 0;
    double xiMin = 0.0;
    double xiMax = 0.0;
    double etaMin = 0.0;
    double etaMax = 0.0;
    double naturalCentroid[3] = {0.0, 0.0, 0.0};

    // Each node mapped into the frame.  Returns 0.
    virtual int32_t transformNodes(const double frame[16], const double* nodes, double* outNodes) const;
    // Shape functions at the natural point.  Returns 0.
    virtual int32_t shapeFunctions(const double natural[3], double* weights) const = 0;
    // point = sum of weight_i * node_i; -1 without nodes.
    virtual int32_t weightedNodeSum(double point[3], const double* nodes, const double* weights) const;
    virtual int32_t positionFromWeights(double point[3], const double* nodes, const double* weights) const;
    // Inverse-distance weights of the point; 1 (a single weight of 1) when a
    // node lies within the squared threshold, -1 without nodes, else 0.
    virtual int32_t inverseDistanceWeights(const double point[3], const double* nodes, double* weights,
                                           double squaredThreshold) const;
    // Natural point of a weighted node combination.  Returns 0.
    virtual int32_t naturalFromWeights(double natural[3], const double* weights) const = 0;
    // Natural point whose position matches the target in x and y (z serves
    // as height).  0 found, 1 not found, -1 the element lies below the target.
    virtual int32_t invertInPlane(int32_t iterations, const double target[3], const double* nodes,
                                  double natural[3], double tolerance, bool ignoreHeight) const;
    // Foot of the target on the element.  0 projected, 1 not.
    virtual int32_t projectPoint(int32_t iterations, const double target[3], double position[3],
                                 const double* nodes, double natural[3], double tolerance,
                                 bool keepInitial) const;
    // Curved elements only: -1 here.
    virtual int32_t projectCurvedAlongDirection(const double point[3], const double direction[3],
                                                double outPoint[3], double outNormal[3], double natural[3],
                                                const double* controlNet, bool ignoreHeight, double tolerance,
                                                bool beginAtNatural) const;
    // Where the line through the point along the direction meets the
    // element.  1 projected, 0 not.
    virtual int32_t projectAlongDirection(const double point[3], const double direction[3], double position[3],
                                          double natural[3], const double* nodes, bool ignoreHeight,
                                          double tolerance) const;
    virtual int32_t initCentroid() = 0;
    virtual int32_t initNaturalRange() = 0;
    // Moves the natural point onto the element.  Triangles: 1 when changed,
    // 0 when already inside; quadrilaterals: 0.
    virtual int32_t clampToElement(double natural[3]) const = 0;
    virtual int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const = 0;
    virtual int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const = 0;
    // Right-handed orthonormal frame (first axis, second axis, normal) at the
    // natural point.  A zero first axis on entry lets the normal choose both
    // axes; otherwise the first axis is made perpendicular to the normal.
    // -1 when the normal or an axis is degenerate.
    virtual int32_t localFrame(const double natural[3], const double* nodes, double firstAxis[3],
                               double secondAxis[3], double normal[3]) const;
    // Initial natural point for a projection: the sample nearest the target
    // along the natural segment, or the inverse-distance blend of all
    // samples.  Writes only xi and eta.  Returns 0.
    virtual int32_t sampleAlongSegment(double squaredTolerance, int32_t sampleCount, const double naturalFrom[3],
                                       const double naturalTo[3], const double* nodes, const double target[3],
                                       double natural[3]) const;
    // Position and unit normal; -1 (zero normal written) when the normal
    // vanishes.
    virtual int32_t positionAndNormal(const double natural[3], const double* nodes, double position[3],
                                      double unitNormal[3]) const;
    // Position and the unnormalised tangents along xi and eta.  Returns 0.
    virtual int32_t positionAndTangents(const double natural[3], const double* nodes, double position[3],
                                        double tangentXi[3], double tangentEta[3]) const;
    // Curved elements only: -1 here.
    virtual int32_t projectPointCurved(double tolerance, double natural[3], const double point[3],
                                       double outPoint[3], double outNormal[3], const double* coefficients,
                                       const double* controlNet, bool beginAtNatural) const;
    virtual int32_t closestPointsCurved(double tolerance, double* squaredDistance, const double frameA[16],
                                        const double frameB[16], double pointA[3], double pointB[3],
                                        double naturalA[3], double naturalB[3], const double* coefficientsA,
                                        const double* coefficientsB, const double* localCoefficientsA,
                                        const double* localCoefficientsB, double outNormals[6]) const;
    virtual int32_t commonPointCurved(double tolerance, double* squaredDistance, double point[3],
                                      const double cornersA[9], double normalsA[9], const double cornersB[9],
                                      double normalsB[9], double outNormals[6]) const;
    virtual ~typeElemStrategy() = default;

protected:
    typeElemStrategy() = default;
    typeElemStrategy(const typeElemStrategy&) = delete;
    typeElemStrategy& operator=(const typeElemStrategy&) = delete;

    // Moves xi and eta 0.618 of the way towards the farther end of their
    // ranges (the fallback step of the iterative inversions).
    void stepTowardsFartherEnds(double natural[3]) const;
    // Sets typeId and nodeCount, zeroes the rest and runs the family's
    // initialisation.
    void initialise(int32_t id, int32_t nodes);
    // The clamp every triangle family uses: a point outside the triangle
    // moves onto it (its negative coordinate shared out to the other two);
    // answers 1 when it moved, else 0.  natural[2] gets zeta.
    static int32_t clampTriangle(double natural[3]);
    // The quadrilateral families' clamp: xi and eta into [-1, 1]; answers 0.
    static int32_t clampQuad(double natural[3]);
};

// Families.  Their leaves below add only a destructor that clears the
// factory's pointer to the instance.

class typeLinearTriangleStrategy : public typeElemStrategy {
public:
    int32_t shapeFunctions(const double natural[3], double* weights) const override;
    int32_t naturalFromWeights(double natural[3], const double* weights) const override;
    // Exact solution through planar areas; the iteration count is unused.
    int32_t invertInPlane(int32_t iterations, const double target[3], const double* nodes, double natural[3],
                          double tolerance, bool ignoreHeight) const override;
    int32_t initCentroid() override;
    int32_t initNaturalRange() override;
    int32_t clampToElement(double natural[3]) const override;
    int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const override;
    int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const override;
};

class typeParabolicTriangleStrategy : public typeElemStrategy {
public:
    int32_t shapeFunctions(const double natural[3], double* weights) const override;
    int32_t naturalFromWeights(double natural[3], const double* weights) const override;
    int32_t initCentroid() override;
    int32_t initNaturalRange() override;
    int32_t clampToElement(double natural[3]) const override;
    int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const override;
    int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const override;
};

class typeParabolicQuadStrategy : public typeElemStrategy {
public:
    int32_t shapeFunctions(const double natural[3], double* weights) const override;
    int32_t naturalFromWeights(double natural[3], const double* weights) const override;
    int32_t initCentroid() override;
    int32_t initNaturalRange() override;
    int32_t clampToElement(double natural[3]) const override;
    int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const override;
    int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const override;
};

class typeQuadraticBezierTriangleStrategy : public typeElemStrategy {
public:
    int32_t shapeFunctions(const double natural[3], double* weights) const override;
    int32_t naturalFromWeights(double natural[3], const double* weights) const override;
    int32_t initCentroid() override;
    int32_t initNaturalRange() override;
    int32_t clampToElement(double natural[3]) const override;
    int32_t shapeDerivativesEta(const double natural[3], double* derivatives) const override;
    int32_t shapeDerivativesXi(const double natural[3], double* derivatives) const override;
};

// Declares a leaf strategy: a private constructor, the creator the factory
// table points at, and a destructor that clears the shared instance pointer.
#define QOR_ELEM_STRATEGY_LEAF(Leaf, Family)                                                                  \
    class Leaf final : public Family {                                                                        \
    public:                                                                                                   \
        ~Leaf() override;                                                                                     \
        static typeElemStrategy* createInstance();                                                            \
        static Leaf* s_pInstance;                                                                             \
                                                                                                              \
    private:                                                                                                  \
        Leaf() = default;                                                                                     \
    }

// Defines a leaf's members: the creator returns the existing instance or
// makes, initialises and stores a new one (null when allocation fails).
#define QOR_ELEM_STRATEGY_LEAF_IMPL(Leaf, Id, Nodes)                                                          \
    Leaf* Leaf::s_pInstance = nullptr;                                                                        \
    Leaf::~Leaf()                                                                                             \
    {                                                                                                         \
        if (s_pInstance == this)                                                                              \
            s_pInstance = nullptr;                                                                            \
    }                                                                                                         \
    typeElemStrategy* Leaf::createInstance()                                                                  \
    {                                                                                                         \
        if (s_pInstance)                                                                                      \
            return s_pInstance;                                                                               \
        Leaf* made = new (std::nothrow) Leaf();                                                               \
        if (!made)                                                                                            \
            return nullptr;                                                                                   \
        made->initialise(Id, Nodes);                                                                          \
        s_pInstance = made;                                                                                   \
        return made;                                                                                          \
    }

QOR_ELEM_STRATEGY_LEAF(typePSSLTStrategy, typeLinearTriangleStrategy);
QOR_ELEM_STRATEGY_LEAF(typePSTLTStrategy, typeLinearTriangleStrategy);
QOR_ELEM_STRATEGY_LEAF(typePLTLTStrategy, typeLinearTriangleStrategy);
QOR_ELEM_STRATEGY_LEAF(typeTNLTStrategy, typeLinearTriangleStrategy);
QOR_ELEM_STRATEGY_LEAF(typeTNPTStrategy, typeParabolicTriangleStrategy);
QOR_ELEM_STRATEGY_LEAF(typeTNPQStrategy, typeParabolicQuadStrategy);
QOR_ELEM_STRATEGY_LEAF(QuadraticBezTriStrategy, typeQuadraticBezierTriangleStrategy);

#endif
