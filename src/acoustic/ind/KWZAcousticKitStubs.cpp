// Kit operations not built yet.
#include "KWZNIB3DElement.h"
#include "KWZNIB3DPlane.h"
#include "KWZRuvMeshTest.h"
#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvResultQueries.h"

#include "qor_error.h"

// The value-returning functions here have no return statement, so they rely on QOR_NOT_YET_BUILT
// never handing control back: running off the end of such a function is undefined behaviour.
// Parameters stay unnamed because the bodies do not read them.
KWZVec3 KWZVecSet(double, double, double) { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZVecAdd(const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZVecSub(const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZVecMul(const KWZVec3&, double) { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZVecDiv(const KWZVec3&, double) { QOR_NOT_YET_BUILT(); }
double KWZVecDot(const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZVecCross(const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
double KWZVecLength(const KWZVec3&) { QOR_NOT_YET_BUILT(); }
double KWZVecDistance(const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
KWZVec3 Normalize(const KWZVec3&) { QOR_NOT_YET_BUILT(); }
bool PointsCoincide(const KWZVec3&, const KWZVec3&, double) { QOR_NOT_YET_BUILT(); }
bool IsPointInsideTriangle(const KWZVec3&, const KWZVec3&, const KWZVec3&, const KWZVec3&, double) { QOR_NOT_YET_BUILT(); }

// The initialisers run before the body, so p is read at indices 0 to 2 and the listed members are
// set by the time the macro is reached.
KWZNIB3DNode::KWZNIB3DNode(int hostId_, const KWZVec3& p) : x(p[0]), y(p[1]), z(p[2]), hostId(hostId_), serial(0) { QOR_NOT_YET_BUILT(); }
void KWZNIB3DNode::Scale(double) { QOR_NOT_YET_BUILT(); }
bool KWZNIB3DNode::AreCollinear(const KWZNIB3DNode&, const KWZNIB3DNode&, double) const { QOR_NOT_YET_BUILT(); }
int KWZNIB3DNode::NextSerial() { QOR_NOT_YET_BUILT(); }
KWZNodePtr KWZMakeNode(const KWZVec3&, int) { QOR_NOT_YET_BUILT(); }

// The edge members and the three edge functors down to KWZEdgeEqual are also defined, with the
// same signatures, in KWZNIB3DEdge.cpp. They are not inline, so a program can link only one of the
// two files; otherwise the linker meets duplicate definitions.
KWZNIB3DEdge::KWZNIB3DEdge(const KWZNodePtr&, const KWZNodePtr&) { QOR_NOT_YET_BUILT(); }
// A working definition, not a placeholder: KWZCftRefCnt::Release deletes a kit object through its
// virtual destructor, and the handles held as members then drop their own references.
KWZNIB3DEdge::~KWZNIB3DEdge() = default;
KWZNodePtr KWZNIB3DEdge::GetOtherNode(const KWZNodePtr&) const { QOR_NOT_YET_BUILT(); }
double KWZNIB3DEdge::Length() const { QOR_NOT_YET_BUILT(); }
bool KWZNIB3DEdge::IsParallel(const KWZNIB3DEdge&, double) const { QOR_NOT_YET_BUILT(); }
bool KWZNIB3DEdge::IsCollinear(const KWZNIB3DEdge&, double) const { QOR_NOT_YET_BUILT(); }
KWZNodePtr KWZNIB3DEdge::ClosestPointMidpoint(const KWZNIB3DEdge&, double) const { QOR_NOT_YET_BUILT(); }
KWZNodePtr KWZNIB3DEdge::IntersectPlane(const KWZVec3&, const KWZVec3&, const KWZVec3&, const KWZVec3&,
                                        const KWZVec3&, double, double, bool, bool) const { QOR_NOT_YET_BUILT(); }
// An ordered container needs a strict weak ordering from this functor: an edge must never compare
// less than itself.
bool KWZEdgeLess::operator()(const KWZEdgePtr&, const KWZEdgePtr&) const { QOR_NOT_YET_BUILT(); }
// The hash has to agree with KWZEdgeEqual: two edges that compare equal must give the same value,
// or a hashed lookup can miss an edge that is present.
std::size_t KWZEdgeHash::operator()(const KWZEdgePtr&) const { QOR_NOT_YET_BUILT(); }
bool KWZEdgeEqual::operator()(const KWZEdgePtr&, const KWZEdgePtr&) const { QOR_NOT_YET_BUILT(); }

// Both element constructors set label and serial to 0 before the body runs; the node and edge
// lists are not read.
KWZNIB3DElement::KWZNIB3DElement(int, const KWZNodeList&, const KWZEdgeList&) : label(0), serial(0) { QOR_NOT_YET_BUILT(); }
KWZNIB3DElement::KWZNIB3DElement(const KWZNodeList&) : label(0), serial(0) { QOR_NOT_YET_BUILT(); }
// Like the edge destructor, this one does its work: destroying the element destroys its members,
// and counted handles among them give up their references.
KWZNIB3DElement::~KWZNIB3DElement() = default;
int KWZNIB3DElement::GetNodeIndex(const KWZNodePtr&) const { QOR_NOT_YET_BUILT(); }
KWZNodeList KWZNIB3DElement::GetCornerNodes(const KWZNodePtr&) const { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZNIB3DElement::GetCornerNormal(const KWZNodePtr&) const { QOR_NOT_YET_BUILT(); }
KWZNodePtr KWZNIB3DElement::GetOppositePoint(const KWZNodePtr&) const { QOR_NOT_YET_BUILT(); }
bool KWZNIB3DElement::HasEdge(const KWZNIB3DEdge&) const { QOR_NOT_YET_BUILT(); }
void KWZNIB3DElement::ReverseNodes() { QOR_NOT_YET_BUILT(); }
void KWZNIB3DElement::ReplaceNode(const KWZNodePtr&, const KWZNodePtr&) { QOR_NOT_YET_BUILT(); }
void KWZNIB3DElement::ReplaceEdge(const KWZEdgePtr&, const KWZEdgePtr&) { QOR_NOT_YET_BUILT(); }
KWZNodePtr KWZNIB3DElement::IntersectThreePlanes(const KWZNodePtr&, const KWZNIB3DElement&, const KWZNodePtr&,
                                                 const KWZNIB3DElement&, const KWZNodePtr&, double) const { QOR_NOT_YET_BUILT(); }
bool KWZNIB3DElement::Intersects(const KWZNodePtr&, const KWZNIB3DElement&, const KWZNodePtr&, double) const { QOR_NOT_YET_BUILT(); }
int KWZNIB3DElement::NextSerial() { QOR_NOT_YET_BUILT(); }
KWZElementPtr KWZMakeElement(const KWZNodeList&) { QOR_NOT_YET_BUILT(); }

void KWZNIB3DPlane::Set(const KWZVec3&, const KWZVec3&, const KWZVec3&) { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZNIB3DPlane::Normal() const { QOR_NOT_YET_BUILT(); }
double KWZNIB3DPlane::Evaluate(const KWZVec3&) const { QOR_NOT_YET_BUILT(); }
KWZVec3 KWZNIB3DPlane::Project(const KWZVec3&, double) const { QOR_NOT_YET_BUILT(); }
double KWZNIB3DPlane::Distance(const KWZVec3&, double) const { QOR_NOT_YET_BUILT(); }

// Only stores its two arguments; neither the count nor the order flag is checked or applied here.
KWZRuvMeshTest::KWZRuvMeshTest(int count_, bool canonical) : count(count_), canonicalOrder(canonical) {}
// The handle comes in by value and is moved into the list, so the list takes over the parameter's
// reference without touching the count again. Nodes keep the order of the calls; an empty handle
// or a node added twice is appended like any other.
void KWZRuvMeshTest::AddNode(KWZNodePtr node) { nodes.push_back(std::move(node)); }
// Same ownership as AddNode: a caller that passes a copy keeps its own reference, while one that
// moves its handle in is left with an empty one.
void KWZRuvMeshTest::AddElement(KWZElementPtr element) { elements.push_back(std::move(element)); }
void KWZRuvMeshTest::Export() { QOR_NOT_YET_BUILT(); }

void KWZRuvMushroomTestReporter::ReportMessage(const char*) { QOR_NOT_YET_BUILT(); }
void KWZRuvVolumizeTestReporter::ReportMessage(const char*) { QOR_NOT_YET_BUILT(); }
void KWZRuvReportMessage(const char*) { QOR_NOT_YET_BUILT(); }

int KWZRuvQueryNumNodes() { QOR_NOT_YET_BUILT(); }
int KWZRuvQueryNodes(int*, double*) { QOR_NOT_YET_BUILT(); }
int KWZRuvQueryNumElements(int&, int&) { QOR_NOT_YET_BUILT(); }
int KWZRuvQueryElements(int*, int*) { QOR_NOT_YET_BUILT(); }
