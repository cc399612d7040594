// Finite-element mesh optimiser.
//
// A mesh of 2-D or 3-D cells is handed over node by node and cell by cell;
// Dirichlet nodes prescribe the displacement of some of its nodes.  The
// optimiser deforms the mesh as a linear-elastic body whose reference is the
// node positions as handed in, with no load other than the prescribed
// displacements, and returns one displacement per node and dimension.
//
// Cell types and their node counts (nodes in solver order: corners first,
// then the mid-nodes of the edges listed below, in that order):
//   2  triangle          3, or 6 with mid-nodes 0-1, 0-2, 1-2
//   3  quadrilateral     4
//   9  quadrilateral     8 with mid-nodes 0-1, 0-3, 1-2, 2-3
//   5  tetrahedron       4, or 10 with mid-nodes 0-1, 0-2, 1-2, 0-3, 1-3, 2-3
//   6  pyramid           5 (corners 0-3 the base, 4 the apex)
//   10 pyramid           13 with mid-nodes 0-1, 0-3, 1-2, 2-3, 0-4, 1-4, 2-4, 3-4
//   7  pentahedron       6 (triangles 0-1-2 and 3-4-5)
//   11 pentahedron       15 with mid-nodes 0-1, 0-2, 1-2, 0-3, 1-4, 2-5, 3-4, 3-5, 4-5
//   8  hexahedron        8 (faces 0-1-2-3 and 4-5-6-7)
//   12 hexahedron        20 with mid-nodes 0-1, 0-3, 1-2, 2-3, 0-4, 1-5, 2-6,
//                           3-7, 4-5, 4-7, 5-6, 6-7
// Triangles and quadrilaterals form 2-D meshes, the other cells 3-D meshes.
//
// Objects are created and deleted through ZirIRUdarudFactory only.  A mesh
// and a Dirichlet set keep their own copies of the nodes, elements and
// Dirichlet nodes added to them: those may be deleted right after adding.
#ifndef ZIRIRUDARUD_H
#define ZIRIRUDARUD_H

namespace TYX::ZirIRUdarud {

// Model constants of a run.  Of these the optimiser uses the fourth value,
// the ratio of the Lame constants lambda / mu (= 2 nu / (1 - 2 nu) for a
// Poisson ratio nu); mu is 1.  The others are accepted and kept.
struct ModelConstants {
    double constant1;
    double constant2;
    double constant3;
    double lameRatio;
    double constant5;
    double constant6;
    double constant7;
    double constant8;
    double constant9;
    double constant10;
    bool flag;
    int limit;

    ModelConstants(double c1, double c2, double c3, double lameRatioIn, double c5, double c6, double c7,
                   double c8, double c9, double c10, bool flagIn, int limitIn)
        : constant1(c1), constant2(c2), constant3(c3), lameRatio(lameRatioIn), constant5(c5),
          constant6(c6), constant7(c7), constant8(c8), constant9(c9), constant10(c10), flag(flagIn),
          limit(limitIn)
    {
    }
};

// Line-search settings (accepted and kept; the linear solve needs none).
struct LineSearchParameters {
    int lineSearchType;
    int maxIterations;
    double value1;
    double value2;
    double value3;
    double value4;

    LineSearchParameters(int type, int iterations, double v1, double v2, double v3, double v4)
        : lineSearchType(type), maxIterations(iterations), value1(v1), value2(v2), value3(v3), value4(v4)
    {
    }
};

// Arc-length settings (accepted and kept).
struct ArcLengthParameters {
    double value1;
    double value2;
    int count;

    ArcLengthParameters(double v1, double v2, int countIn) : value1(v1), value2(v2), count(countIn) {}
};

// Contact settings (accepted and kept; no contact is modelled).
struct ContactParameters {
    int contactType;
    int contactBoundary;
    double value1;
    double value2;

    ContactParameters(int type, int boundary, double v1, double v2)
        : contactType(type), contactBoundary(boundary), value1(v1), value2(v2)
    {
    }
};

// Sequenced-minimisation settings (accepted and kept).
struct SequencedMinimisationParameters {
    int maxSteps;
    double value1;
    double value2;
    double value3;
    bool flag1;
    double value4;
    bool flag2;

    SequencedMinimisationParameters(int steps, double v1, double v2, double v3, bool f1, double v4, bool f2)
        : maxSteps(steps), value1(v1), value2(v2), value3(v3), flag1(f1), value4(v4), flag2(f2)
    {
    }
};

// Output settings (accepted and kept; the optimiser writes no files).
struct OutputSettings_t {
    bool flag1;
    bool flag2;
    bool flag3;
    bool flag4;
    int value1;
    int value2;
    const char* name1;
    const char* name2;
    const char* name3;

    OutputSettings_t(bool f1, bool f2, bool f3, bool f4, int v1, int v2, const char* n1, const char* n2,
                     const char* n3)
        : flag1(f1), flag2(f2), flag3(f3), flag4(f4), value1(v1), value2(v2), name1(n1), name2(n2), name3(n3)
    {
    }
};

// All settings of one run, in declaration order.  Of these the optimiser
// uses the model constants; the others are accepted and kept.
struct SolverParameters {
    int value1;
    int solutionStrategy;
    int energyFunction;
    ModelConstants modelConstants;
    int solverEnvironment;
    int continuumMechanicsFormulation;
    int variationalFormulation;
    int invariantFormulation;
    int nonlinearSolutionTechnique;
    int maxIterations;
    double tolerance1;
    double tolerance2;
    double tolerance3;
    double tolerance4;
    double tolerance5;
    double tolerance6;
    bool flag1;
    LineSearchParameters lineSearch;
    ArcLengthParameters arcLength;
    bool flag2;
    bool flag3;
    double value2;
    int value3;
    bool flag4;
    int hessianFiltering;
    bool flag5;
    bool flag6;
    bool flag7;
    int idealElement;
    int meshOptimisationTechnique;
    int quadratureScheme;
    SequencedMinimisationParameters sequencedMinimisation;
    bool flag8;
    bool flag9;
    bool flag10;
    ContactParameters contact;
    OutputSettings_t output;

    SolverParameters(int v1, int strategy, int energy, const ModelConstants& constants, int environment,
                     int continuum, int variational, int invariant, int nonlinear, int iterations, double tol1,
                     double tol2, double tol3, double tol4, double tol5, double tol6, bool f1,
                     const LineSearchParameters& lineSearchIn, const ArcLengthParameters& arcLengthIn, bool f2,
                     bool f3, double v2, int v3, bool f4, int hessian, bool f5, bool f6, bool f7, int ideal,
                     int optimisation, int quadrature, const SequencedMinimisationParameters& sequenced, bool f8,
                     bool f9, bool f10, const ContactParameters& contactIn, const OutputSettings_t& outputIn)
        : value1(v1), solutionStrategy(strategy), energyFunction(energy), modelConstants(constants),
          solverEnvironment(environment), continuumMechanicsFormulation(continuum),
          variationalFormulation(variational), invariantFormulation(invariant),
          nonlinearSolutionTechnique(nonlinear), maxIterations(iterations), tolerance1(tol1), tolerance2(tol2),
          tolerance3(tol3), tolerance4(tol4), tolerance5(tol5), tolerance6(tol6), flag1(f1),
          lineSearch(lineSearchIn), arcLength(arcLengthIn), flag2(f2), flag3(f3), value2(v2), value3(v3),
          flag4(f4), hessianFiltering(hessian), flag5(f5), flag6(f6), flag7(f7), idealElement(ideal),
          meshOptimisationTechnique(optimisation), quadratureScheme(quadrature),
          sequencedMinimisation(sequenced), flag8(f8), flag9(f9), flag10(f10), contact(contactIn),
          output(outputIn)
    {
    }
};

// One node: its index in the mesh (from 0), dimension (2 or 3) and
// coordinates.
class IMeshNode {
public:
    virtual ~IMeshNode() = default;
    virtual int queryIndex() const = 0;
    virtual int queryDimension() const = 0;
    // Coordinate i (0 <= i < dimension).
    virtual double queryCoordinate(int i) const = 0;
};

// One cell: its type, index and node indices in solver order.
class IMeshElement {
public:
    virtual ~IMeshElement() = default;
    virtual int queryCellType() const = 0;
    virtual int queryIndex() const = 0;
    virtual int queryNumNodes() const = 0;
    // Node index at solver position k (0 <= k < node count).
    virtual int queryNodeIndex(int k) const = 0;
};

class IMesh {
public:
    virtual ~IMesh() = default;
    // Capacity hints; counts below 0 are ignored.
    virtual void reserveElements(int count) = 0;
    virtual void reserveNodes(int count) = 0;
    // Copies the node or element (null is ignored).
    virtual void addNode(const IMeshNode* node) = 0;
    virtual void addElement(const IMeshElement* element) = 0;
    // 0 when the mesh can be optimised as it stands; 1 when it cannot: a
    // cell refers to a node index that was not added, the node indices are
    // not 0 to count-1 each once, nodes differ in dimension or have one
    // other than 2 or 3, or a cell's type, node count or dimension does not
    // fit (see the table above).  An empty mesh answers 0.
    virtual int queryState() const = 0;
    virtual int queryNumNodes() const = 0;
};

// One prescribed displacement: node index, dimension and values.
class IDirichletNode {
public:
    virtual ~IDirichletNode() = default;
    virtual int queryNodeIndex() const = 0;
    virtual int queryDimension() const = 0;
    virtual double queryDisplacement(int i) const = 0;
};

// The Dirichlet conditions of one run.
class IDirichletBC {
public:
    virtual ~IDirichletBC() = default;
    // Copies the Dirichlet node (null is ignored); a later one for the same
    // node index replaces the earlier one.
    virtual void addNode(const IDirichletNode* node) = 0;
    // Binds the conditions to the mesh they are meant for.
    virtual void bindMesh(IMesh* mesh) = 0;
    // Number of nodes with a prescribed displacement.
    virtual int queryNumNodes() const = 0;
};

class IFESolve {
public:
    virtual ~IFESolve() = default;
    // Deforms the mesh under the Dirichlet conditions.  True on success;
    // false when the mesh's state is 1, a Dirichlet node refers to a node
    // index outside the mesh or has another dimension, a reference cell is
    // inverted or degenerate (Jacobian determinant not positive at a
    // quadrature point), a value is not finite, or the system cannot be
    // factorised.  Without Dirichlet nodes or without free nodes every
    // displacement is the prescribed one or 0 and the run succeeds.  The
    // last two arguments are not used (null).
    virtual bool RunMeshOptimiser(IMesh* mesh, IDirichletBC* conditions, SolverParameters parameters,
                                  void* reserved1, void* reserved2) = 0;
    // Copies the displacements of the last successful run: dimension values
    // per node, node i at places dimension*i to dimension*i+dimension-1.
    // Writes nothing when there has been no successful run.
    virtual void getSolution(double* values) const = 0;
};

// Creates and deletes every object of the optimiser.  Deleting null is a
// no-op.
class ZirIRUdarudFactory {
public:
    static IMesh* CreateMesh();
    static void DeleteMesh(IMesh* mesh);
    // dimension 2 or 3, that many coordinates; the last argument is accepted
    // and not used.
    static IMeshNode* CreateMeshNode(int dimension, const double* coordinates, int nodeIndex, bool option);
    static void DeleteMeshNode(IMeshNode* node);
    // nodeCount node indices in solver order; the last argument is accepted
    // and not used.
    static IMeshElement* CreateMeshElement(int cellType, int nodeCount, const int* nodeIndices, int elementIndex,
                                           int option);
    static void DeleteMeshElement(IMeshElement* element);
    static IDirichletBC* CreateDirichletBC();
    static void DeleteDirichletBC(IDirichletBC* conditions);
    // dimension values of the prescribed displacement.
    static IDirichletNode* CreateDirichletNode(int nodeIndex, int dimension, const double* displacement);
    static void DeleteDirichletNode(IDirichletNode* node);
    static IFESolve* CreateSolver();
    static void DeleteSolver(IFESolve* solver);
};

} // namespace TYX::ZirIRUdarud

#endif
