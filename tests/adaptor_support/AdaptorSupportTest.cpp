// The adaptor's support steps: mid-side node generation and its result
// codes, the from-facets fallback, the remesh-iteration test, the feature
// abstraction gate, the remesh free-map set-up and the quality report.  The
// work they hand on is scripted (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "CErrorContainer.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "qorElementOrder.h"
#include "qorMeshToolFactory.h"
#include "qorProgressMonitor.h"
#include "qorRunState.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"
#include "MeshFaceAdapter.h"

namespace {

// What each stand-in does on its next calls; the last answer repeats.
struct Script {
    // Counted before the answer runs, so a call whose answer throws is still counted.
    int calls = 0;
    // Functions rather than plain codes, so that an answer can throw as well as return.
    std::vector<std::function<int()>> answers;
};

// Keyed by the short name each wrapper passes to scripted(). A name without answers returns 0, so
// a test scripts just the calls it cares about.
std::map<std::string, Script> g_script;
std::vector<int> g_passedIds;       // face ids or host ids handed to the last scripted call
std::vector<std::string> g_callOrder;
// Shared by the quality check and the statistics print, in call order; one report leaves two
// entries.
std::vector<double> g_thresholds;
std::vector<std::pair<std::string, int>> g_fatal;

// Logs the call, then runs the answer at the call's index. Whatever the answer throws passes
// through to the code under test, which is how the exception cases are driven.
int scripted(const std::string& name)
{
    g_callOrder.push_back(name);
    Script& script = g_script[name];
    const int call = script.calls++;
    if (script.answers.empty())
        return 0;
    // Clamped to the last answer: with two answers, calls 0, 1 and 2 use indices 0, 1 and 1. The
    // empty list has to be handled before this, since size() - 1 would wrap around.
    const size_t index = std::min(static_cast<size_t>(call), script.answers.size() - 1);
    return script.answers[index]();
}

// Looking up an unknown name inserts an empty script, so a step that was never reached reads as 0
// calls.
int calls(const std::string& name) { return g_script[name].calls; }

std::function<int()> answer(int code)
{
    return [code] { return code; };
}

}  // namespace

extern "C" {
// The linker's --wrap option sends calls of a symbol to __wrap_ plus its mangled name, hence the
// double underscore before Z. The name must match the mangled signature exactly; a changed
// parameter type in the wrapped function gives another symbol, which this definition no longer
// catches.
int __wrap__ZN23qorSurfaceMesherAdaptor14meshFromFacetsEiPKi(int count, const int* ids)
{
    // Copied, because the test reads the ids after the caller's array may be gone.
    g_passedIds.assign(ids, ids + count);
    return scripted("meshFromFacets");
}
int __wrap__ZN23qorSurfaceMesherAdaptor14markStripFacesEiPP9IMeshFace(int, IMeshFace**)
{
    return scripted("markStripFaces");
}
// A non-static member function, so the object arrives as an explicit first parameter; the static
// functions above have none.
int __wrap__ZN15qorElementOrder18modifyElementOrderEiPP9IMeshFace(qorElementOrder*, int count, IMeshFace** faces)
{
    g_passedIds.clear();
    // Records workspace ids in the order received, with -1 for a null entry, so a test can compare
    // the order as well as the set.
    for (int i = 0; i < count; ++i)
        g_passedIds.push_back(faces[i] != nullptr ? faces[i]->queryId() : -1);
    return scripted("modifyElementOrder");
}
void __wrap__ZN15qorElementOrder18printMidNodeReportEv(qorElementOrder*) { scripted("printMidNodeReport"); }
// The linker resolves the __real_ name to the wrapped constructor itself.
void __real__ZN15qorElementOrderC1Ev(qorElementOrder* self);
// Counts constructions but still runs the real constructor, since the code under test goes on to
// use the object. The counter is raised directly, so a construction does not show up in
// g_callOrder.
void __wrap__ZN15qorElementOrderC1Ev(qorElementOrder* self)
{
    ++g_script["qorElementOrder"].calls;
    __real__ZN15qorElementOrderC1Ev(self);
}
void __wrap__ZN12CFeWorkSpace20reportJacobianRatiosEv(void*) { scripted("reportJacobianRatios"); }
void __wrap__Z20qorQualityStatsResetv() { scripted("qorQualityStatsReset"); }
int __wrap__Z24qorCheckWorkspaceQualityd(double scale)
{
    g_thresholds.push_back(scale);
    return scripted("qorCheckWorkspaceQuality");
}
void __wrap__Z27qorPrintFacesFailingQualityv() { scripted("qorPrintFacesFailingQuality"); }
void __wrap__Z25qorPrintQualityStatisticsd(double scale)
{
    g_thresholds.push_back(scale);
    scripted("qorPrintQualityStatistics");
}
// Records the report in place of issuing it. A null text is stored as an empty string, because
// building a std::string from a null pointer is undefined.
void __wrap__Z18REPORT_FATAL_ERRORPKciiiPKSt6vectorIiSaIiEE(const char* text, int code, int, int, const void*)
{
    g_fatal.emplace_back(text != nullptr ? text : "", code);
}
}

namespace {

// A face that answers what the steps here ask of it.
struct SupportFace : qorhost::MeshFaceAdapter {
    SupportFace(int id, int order) : id(id), order(order) {}
    int queryId() const override { return id; }
    // Offset by 100 so that a test can tell which kind of id was handed on: face 3 is 3 in the
    // workspace and 103 to the host.
    int queryAppId() const override { return 100 + id; }
    int queryElementOrder() override { return order; }
    bool isMeshed() override { return meshed; }
    // The thrown value is a plain int, not a std::exception, so only an int or catch-all handler
    // stops it.
    int queryFrozenReuse() override
    {
        if (throwOnReuse)
            throw 5;
        return reuse;
    }
    // Only the last value varies between tests; isRemeshIterationDone is tested through it.
    void queryMidNodeControls(int* a, double* b, int* c, double* d, int* e, double* f) override
    {
        *a = 1;
        *b = 0.5;
        *c = 1;
        *d = 0.5;
        *e = 1;
        *f = tolerance;
    }
    int queryFlatteningResult(double* score) override
    {
        *score = flattening;
        return 1;
    }
    // One loop without edges or hard points: the face has no geometry to walk through.
    int queryNumLoops() override { return 1; }
    int queryNumEdges() override { return 0; }
    int getEdges(IMeshEdge**) override { return 0; }
    int queryNumInteriorHardPoints() override { return 0; }

    int id;
    int order;
    bool meshed = true;
    // The remesh test treats 999 as the request for another iteration; 0 and 1 are not.
    int reuse = 0;
    bool throwOnReuse = false;
    double tolerance = 0.0;
    double flattening = 1.0;
};

// The scripts and logs are globals that outlive a test, so SetUp clears them; tests that run
// several cases clear them again before each one.
class AdaptorSupport : public ReferenceHostTestBase {
protected:
    void SetUp() override
    {
        ReferenceHostTestBase::SetUp();
        resetScript();
    }

    // Clears the scripts and logs alone. The meshing mode, the run state and the recorded face
    // errors are held elsewhere and stay as they are.
    static void resetScript()
    {
        g_script.clear();
        g_passedIds.clear();
        g_callOrder.clear();
        g_thresholds.clear();
        g_fatal.clear();
    }

    static void setMeshingMode(int mode) { qorMeshToolFactory::getInstance()->setMeshingMode(mode); }
    static int currentTask() { return qorProgressMonitor::getInstance()->getCurrentTask(); }
};

// The pointers refer to the vector's own elements, so the vector must outlive the list and must
// not grow while the list is in use.
std::vector<IMeshFace*> listOf(std::vector<SupportFace>& faces)
{
    std::vector<IMeshFace*> list;
    for (SupportFace& face : faces)
        list.push_back(&face);
    return list;
}

// ---- generateFaceMidNodes

TEST_F(AdaptorSupport, MidNodesNothingToDo)
{
    // A null list is accepted even with a positive count.
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(3, nullptr), 0);
    // A quadratic face, so it is the count of 0 or -1 that ends the request and not the element
    // order.
    std::vector<SupportFace> faces{{4, 2}};
    std::vector<IMeshFace*> list = listOf(faces);
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(0, list.data()), 0);
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(-1, list.data()), 0);
    // Linear faces: no element-order object, no report.
    std::vector<SupportFace> linear{{4, 1}, {6, 1}};
    list = listOf(linear);
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(2, list.data()), 0);
    EXPECT_EQ(calls("qorElementOrder"), 0);
    EXPECT_EQ(calls("modifyElementOrder"), 0);
    EXPECT_EQ(calls("reportJacobianRatios"), 0);
    EXPECT_EQ(currentTask(), 0);
}

// The faces go to the pass in workspace-id order, and the face of the lowest
// id decides whether the list is linear, whatever order the caller used.
TEST_F(AdaptorSupport, MidNodesTakeFacesInWorkspaceIdOrder)
{
    // Face 2 has the lowest id and order 1, so the whole list counts as linear although faces 5
    // and 9 have order 2.
    std::vector<SupportFace> faces{{5, 2}, {2, 1}, {9, 2}};
    std::vector<IMeshFace*> list = listOf(faces);
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(3, list.data()), 0);
    EXPECT_EQ(calls("modifyElementOrder"), 0);

    // The reverse: face 2 has order 2, so the pass runs and receives the linear faces 5 and 9 too.
    std::vector<SupportFace> second{{5, 1}, {2, 2}, {9, 1}};
    list = listOf(second);
    EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(3, list.data()), 0);
    // The script is not reset between the two requests, so a count of 1 also shows that the first
    // one built no element-order object.
    EXPECT_EQ(calls("qorElementOrder"), 1);
    EXPECT_EQ(calls("modifyElementOrder"), 1);
    EXPECT_EQ(g_passedIds, (std::vector<int>{2, 5, 9}));
    // The caller's array is left as it was.
    EXPECT_EQ(list[0]->queryId(), 5);
}

// Code 26 means nothing to do and becomes 0, whether returned or thrown. Other returned codes pass
// through after the mid-node report; a throw skips that report. Failures raise one fatal report
// with the answered code: a thrown int keeps its value, bad_alloc gives 28, and any other standard
// exception here gives 1 with its own text.
TEST_F(AdaptorSupport, MidNodeResults)
{
    struct Case {
        const char* name;
        std::function<int()> pass;
        int expected;
        int reports;        // mid-node reports printed
        int fatalCode;      // 0: no fatal report
        const char* fatalText;
    };
    const Case cases[] = {
        {"done", answer(0), 0, 1, 0, ""},
        {"nothing to do", answer(26), 0, 0, 0, ""},
        {"failed", answer(5), 5, 1, 5, "mesh3d/qorSurfaceMesherAdaptor"},
        {"thrown int", [] () -> int { throw 7; }, 7, 0, 7, "mesh3d/qorSurfaceMesherAdaptor"},
        {"thrown 26", [] () -> int { throw 26; }, 0, 0, 0, ""},
        {"other exception", [] () -> int { throw std::runtime_error("x"); }, 1, 0, 1, "Failed to generate mid nodes"},
        {"out of memory", [] () -> int { throw std::bad_alloc(); }, 28, 0, 28, "mesh3d/qorSurfaceMesherAdaptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetScript();
        g_script["modifyElementOrder"].answers = {c.pass};
        // Order 2, as a linear face would end the request before the scripted pass is reached.
        std::vector<SupportFace> faces{{3, 2}};
        std::vector<IMeshFace*> list = listOf(faces);
        EXPECT_EQ(qorSurfaceMesherAdaptor::generateFaceMidNodes(1, list.data()), c.expected);
        EXPECT_EQ(calls("printMidNodeReport"), c.reports);
        if (c.fatalCode == 0) {
            EXPECT_TRUE(g_fatal.empty());
        } else {
            // ASSERT rather than EXPECT, because the next lines index the first entry.
            ASSERT_EQ(g_fatal.size(), 1u);
            EXPECT_EQ(g_fatal[0].first, c.fatalText);
            EXPECT_EQ(g_fatal[0].second, c.fatalCode);
        }
        // The progress task must be back at 0 on every way out, the exceptions included.
        EXPECT_EQ(currentTask(), 0);
    }
}

// Library errors leave generateFaceMidNodes with their code intact and without a fatal report.
// This holds for the ordinary code 3 as well as for 27, unlike the facet fallback, which turns an
// ordinary library error into a return code.
TEST_F(AdaptorSupport, MidNodeLibraryErrorsPassOn)
{
    for (int code : {27, 3}) {
        SCOPED_TRACE(code);
        resetScript();
        g_script["modifyElementOrder"].answers = {[code]() -> int { throw TYX::CaeQor::Error(code); }};
        std::vector<SupportFace> faces{{3, 2}};
        std::vector<IMeshFace*> list = listOf(faces);
        try {
            qorSurfaceMesherAdaptor::generateFaceMidNodes(1, list.data());
            ADD_FAILURE() << "no error";
        } catch (const TYX::CaeQor::Error& error) {
            EXPECT_EQ(error.queryCode(), code);
        }
        // No fatal report here: the caller receives the exception itself.
        EXPECT_TRUE(g_fatal.empty());
        EXPECT_EQ(currentTask(), 0);
    }
}

// ---- meshLowQualityFacesFromFacets

TEST_F(AdaptorSupport, FacetFallbackOnlyForLowQualityFacesInModesZeroAndFour)
{
    // Face 2 keeps the default score of 1.0. Scores of 0.05 and 0.1 both count as low quality, so
    // 0.1 lies on the low side of the limit.
    std::vector<SupportFace> faces{{1, 1}, {2, 1}, {3, 1}};
    faces[0].flattening = 0.05;
    faces[2].flattening = 0.1;
    std::vector<IMeshFace*> list = listOf(faces);

    // Two faces qualify by score, so in mode 3 it is the mode alone that holds the fallback back.
    setMeshingMode(3);
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(list), 0);
    EXPECT_EQ(calls("meshFromFacets"), 0);

    setMeshingMode(0);
    g_script["meshFromFacets"].answers = {answer(0)};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(list), 0);
    EXPECT_EQ(calls("meshFromFacets"), 1);
    // The fallback hands on host ids, 100 + 1 and 100 + 3, and leaves out face 2.
    EXPECT_EQ(g_passedIds, (std::vector<int>{101, 103}));

    // No low-quality face: nothing is meshed.
    resetScript();
    setMeshingMode(4);
    std::vector<IMeshFace*> good{list[1]};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(good), 0);
    EXPECT_EQ(calls("meshFromFacets"), 0);
}

TEST_F(AdaptorSupport, FacetFallbackRetriesOnceAfterClearingErrors)
{
    setMeshingMode(0);
    std::vector<SupportFace> faces{{1, 1}};
    faces[0].flattening = 0.0;
    std::vector<IMeshFace*> list = listOf(faces);

    // Without recorded errors a failure is answered at once.
    g_script["meshFromFacets"].answers = {answer(4), answer(0)};
    // A retry would have taken the second answer, 0; the code 4 and the single call show there was
    // none.
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(list), 4);
    EXPECT_EQ(calls("meshFromFacets"), 1);

    // With errors: they are cleared for the faces and the second code counts.
    resetScript();
    // Recorded under the host id of face 1, the id by which the fallback clears errors.
    // resetScript() does not touch this container, so the error stays until the call.
    CErrorContainer::getInstance()->addFaceError(40, 101, nullptr);
    g_script["meshFromFacets"].answers = {answer(4), answer(6)};
    EXPECT_EQ(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(list), 6);
    EXPECT_EQ(calls("meshFromFacets"), 2);
    // Either no store at all or one without error types counts as cleared.
    const CErrorContainer::CErrorStore* store = CErrorContainer::getInstance()->queryFaceStore();
    EXPECT_TRUE(store == nullptr || store->queryNumErrorTypes() == 0);
    // The container is a singleton; dropping it keeps its state from changing the retry decision
    // in later tests.
    CErrorContainer::deleteInstance();
}

// Thrown ints and ordinary library errors become the return code, bad_alloc becomes 28, and any
// other standard exception is swallowed with 0, where mid-node generation answers 1. Library error
// 27 alone is thrown on to the caller.
TEST_F(AdaptorSupport, FacetFallbackExceptions)
{
    setMeshingMode(0);
    std::vector<SupportFace> faces{{1, 1}};
    faces[0].flattening = 0.0;
    std::vector<IMeshFace*> list = listOf(faces);
    struct Case {
        const char* name;
        std::function<int()> work;
        int expected;
    };
    const Case cases[] = {
        {"int", []() -> int { throw 12; }, 12},
        {"library error", []() -> int { throw TYX::CaeQor::Error(9); }, 9},
        {"other", []() -> int { throw std::runtime_error("x"); }, 0},
        {"out of memory", []() -> int { throw std::bad_alloc(); }, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetScript();
        g_script["meshFromFacets"].answers = {c.work};
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(list), c.expected);
    }
    resetScript();
    g_script["meshFromFacets"].answers = {[]() -> int { throw TYX::CaeQor::Error(27); }};
    EXPECT_THROW(qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(list), TYX::CaeQor::Error);
}

// ---- isRemeshIterationDone

TEST_F(AdaptorSupport, RemeshIterationDone)
{
    // A tolerance of exactly this value still counts as no adaptivity; it has to be larger to
    // matter.
    constexpr double kZero = 1.1920928955078125e-7;
    struct Case {
        const char* name;
        double tolerance;
        bool meshed;
        int reuse;
        bool throws;
        bool expected;
    };
    // The answer is false in one case only: a tolerance above zero together with a meshed face
    // that answers 999. Anything else, a throwing face included, ends the iteration.
    const Case cases[] = {
        {"no adaptivity", 0.0, true, 999, false, true},
        {"tolerance at zero", kZero, true, 999, false, true},
        {"remesh asked", 1e-3, true, 999, false, false},
        {"unmeshed face asks", 1e-3, false, 999, false, true},
        {"other code", 1e-3, true, 1, false, true},
        {"face throws", 1e-3, true, 999, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SupportFace> faces{{1, 1}, {2, 1}};
        // The tolerance sits on the first face and the remesh request on the second, so the test
        // also shows that the two need not come from the same face.
        faces[0].tolerance = c.tolerance;
        faces[1].meshed = c.meshed;
        faces[1].reuse = c.reuse;
        faces[0].throwOnReuse = c.throws;
        std::vector<IMeshFace*> list = listOf(faces);
        EXPECT_EQ(qorSurfaceMesherAdaptor::isRemeshIterationDone(2, list.data()), c.expected);
    }
    // A null entry is tolerated and asks for nothing, so the iteration counts as done.
    IMeshFace* none[1] = {nullptr};
    EXPECT_TRUE(qorSurfaceMesherAdaptor::isRemeshIterationDone(1, none));
}

// ---- applyFeatureAbstractionIfSet

TEST_F(AdaptorSupport, FeatureAbstractionGate)
{
    // The gate needs both the option switched on and mode 3; either one alone leaves the faces
    // unmarked.
    struct Case {
        const char* name;
        int option;
        int mode;
        int expectedCalls;
    };
    const Case cases[] = {
        {"off", 0, 3, 0},
        {"on in mode 3", 1, 3, 1},
        {"on in mode 0", 1, 0, 0},
    };
    std::vector<SupportFace> faces{{1, 1}};
    std::vector<IMeshFace*> list = listOf(faces);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetScript();
        host.meshOptions.on_queryFeatureAbstraction = [&c] { return c.option; };
        setMeshingMode(c.mode);
        qorSurfaceMesherAdaptor::applyFeatureAbstractionIfSet(1, list.data());
        EXPECT_EQ(calls("markStripFaces"), c.expectedCalls);
    }
    // Failures of the step are swallowed; a user abort is not.
    host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
    setMeshingMode(3);
    g_script["markStripFaces"].answers = {[]() -> int { throw 4; }};
    EXPECT_NO_THROW(qorSurfaceMesherAdaptor::applyFeatureAbstractionIfSet(1, list.data()));
    // The counter already stands at 1 from the call before, yet this answer is used: with a single
    // answer the index is clamped to 0.
    g_script["markStripFaces"].answers = {[]() -> int { throw TYX::CaeQor::Error(27); }};
    EXPECT_THROW(qorSurfaceMesherAdaptor::applyFeatureAbstractionIfSet(1, list.data()), TYX::CaeQor::Error);
}

// ---- setRemeshFreeMapParameters

TEST_F(AdaptorSupport, RemeshFreeMapParameters)
{
    // Values set beforehand so that the call has something to undo: the context must come back as
    // 0.
    qorRunState::setSurfaceMeshingContext(2);
    qorRunState::setFreeMapFaceSize(3.0);
    qorSurfaceMesherAdaptor::setRemeshFreeMapParameters();
    EXPECT_EQ(qorRunState::getSurfaceMeshingContext(), 0);
    qorFreeMapParameterBlock block;
    // Read before the reset below, which would wipe the values under test. The reset then supplies
    // the defaults to compare with and leaves the shared run state clear for later tests.
    qorRunState::getFreeMapParameterBlock(block);
    qorRunState::resetFreeMapParameterBlock();
    qorFreeMapParameterBlock defaults;
    qorRunState::getFreeMapParameterBlock(defaults);
    // These four values are the ones the call sets on top of the defaults.
    EXPECT_EQ(block.zEntry2.d2, 360.0);
    EXPECT_EQ(block.zEntry4.i1, 1);
    EXPECT_EQ(block.zEntry5.i1, 1);
    EXPECT_EQ(block.zEntry6.i1, 1);
    // Everything else is back at its default.
    EXPECT_EQ(block.zEntry3.d1, defaults.zEntry3.d1);
    EXPECT_EQ(block.zEntry1.d1, defaults.zEntry1.d1);
    EXPECT_EQ(block.zEntry6.i2, defaults.zEntry6.i2);
    EXPECT_EQ(block.zEntry5.i3, defaults.zEntry5.i3);
}

// ---- evaluateUnvSurfaceMeshQuality

TEST_F(AdaptorSupport, QualityReportOrder)
{
    EXPECT_EQ(qorSurfaceMesherAdaptor::evaluateUnvSurfaceMeshQuality(0.25), 0);
    // The order matters: the statistics are reset before the check, and both prints come after it.
    EXPECT_EQ(g_callOrder, (std::vector<std::string>{"qorQualityStatsReset", "qorCheckWorkspaceQuality",
                                                     "qorPrintFacesFailingQuality", "qorPrintQualityStatistics"}));
    // One entry from the check and one from the statistics print: both must get the caller's scale
    // unchanged.
    EXPECT_EQ(g_thresholds, (std::vector<double>{0.25, 0.25}));
}

}  // namespace
