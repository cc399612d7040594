// The hybrid hex mesher over the hybrid-hex module: where the module is
// looked for, how it is loaded, what a request over the reference box makes
// of the host's settings (coordinate system, controls) and what it leaves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "IElement.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceMeshOptions.h"
#include "qor/qor_values.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// Turns a raised library error into its code, so a test can compare one int whether the call
// returned or threw. Exceptions of other types pass through and fail the test.
int hybridCodeOf(const std::function<int()>& call)
{
    try {
        return call();
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
}

// Runs whole volume requests on the reference box with hybrid meshing on. SetUp gives the settings
// shared by the tests; a test changes single host callbacks before it calls request(), and
// countHexas() then reads the mesh left on the box.
class HybridHexRequest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("QOR_REPORT");
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
        // The environment belongs to the whole process, so each test sets the module folder anew
        // rather than rely on what an earlier one left.
        setenv("VUQE_RZA_DIR", QOR_TEST_HHMM_DIR, 1);
        MeshGeometryTestBase::SetUp();
        // Option overrides are static state; they are reset here and again in TearDown so that
        // none passes from one test to the next.
        qorVolumeMesherOptions::resetOverrides();
        use(ReferenceGeometry::boxVolume());
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 0.5;
        options.install(host);
        host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
        host.hybridMesher.on_queryResolution = [] { return 0.5; };
        host.hybridMesher.on_queryDistance = [] { return 1; };
    }
    void TearDown() override
    {
        // Both meshers are singletons. Dropping them here makes the next test start with new
        // instances instead of ones that already carry this test's module and settings.
        qorBoundaryLayerMesher::releaseInstance();
        qorHybridHexMesher::deleteInstance();
        MeshGeometryTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }
    int boxId() const { return model.volumes().front().id; }
    IMeshVolume* box() { return factory().getMeshVolume(boxId(), 0); }
    int request()
    {
        int ids[] = {boxId()};
        return hybridCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(1, ids); });
    }
    // Hexahedra of the box, and whether each has its first edge along x.
    int countHexas(int* alongX)
    {
        // The array is sized from the element count first, because getElements receives only a
        // bare pointer and no capacity.
        std::vector<IElement*> elements(static_cast<size_t>(box()->queryNumElements()));
        box()->getElements(elements.data());
        int n = 0;
        *alongX = 0;
        for (IElement* e : elements) {
            // Eight nodes mark a linear hexahedron here; tetrahedra and pyramids have 4 and 5
            // nodes, or 10 and 13 in second order.
            if (e->queryNumNodes() != 8)
                continue;
            ++n;
            INode* c[8];
            e->queryNodes(c);
            double a[3], b[3];
            c[0]->queryCoordinates(a);
            c[1]->queryCoordinates(b);
            // Only the first edge is checked: its ends must agree in y and z. A cube turned about
            // the x axis would therefore still count.
            if (std::fabs(b[1] - a[1]) < 1e-12 && std::fabs(b[2] - a[2]) < 1e-12)
                ++*alongX;
        }
        return n;
    }
};

TEST_F(HybridHexRequest, TheBoxGetsItsCore)
{
    ASSERT_EQ(request(), 0);
    int alongX = 0;
    EXPECT_EQ(countHexas(&alongX), 48);
    EXPECT_EQ(alongX, 48);
    // TearDown has not run yet, so this shows that the request itself gives up the mesher instance
    // when it ends.
    EXPECT_FALSE(qorHybridHexMesher::hasInstance());
}

// A coordinate system whose three diagonal entries are 1.0 is never sent,
// whatever the rest: the cubes stay on the model's axes.  A turned one is.
TEST_F(HybridHexRequest, ACoordinateSystemWithUnitDiagonalIsNotSent)
{
    host.hybridMesher.on_queryCoordinateSystem = [](double* x, double* y, double* z) {
        // The entries 0.3 and 0.2 make these axes clearly not the model's. Had they been sent, the
        // x edges would tilt and alongX would fall below 48.
        const double ax[3] = {1.0, 0.3, 0.0}, ay[3] = {0.0, 1.0, 0.0}, az[3] = {0.0, 0.2, 1.0};
        std::copy(ax, ax + 3, x);
        std::copy(ay, ay + 3, y);
        std::copy(az, az + 3, z);
    };
    ASSERT_EQ(request(), 0);
    int alongX = 0;
    EXPECT_EQ(countHexas(&alongX), 48);
    EXPECT_EQ(alongX, 48);

    restart();
    use(ReferenceGeometry::boxVolume());
    // Smaller cubes leave room for a turned core. The later check that n is above 0 matters, since
    // alongX would also be 0 for a mesh without hexahedra.
    host.hybridMesher.on_queryResolution = [] { return 0.25; };
    // A turn of 0.1 radian about z makes two diagonal entries about 0.995 instead of 1.0. A cube
    // edge of 0.25 then rises by about 0.025 in y, far above the 1e-12 that countHexas allows.
    const double c = std::cos(0.1), s = std::sin(0.1);
    host.hybridMesher.on_queryCoordinateSystem = [c, s](double* x, double* y, double* z) {
        const double ax[3] = {c, s, 0.0}, ay[3] = {-s, c, 0.0}, az[3] = {0.0, 0.0, 1.0};
        std::copy(ax, ax + 3, x);
        std::copy(ay, ay + 3, y);
        std::copy(az, az + 3, z);
    };
    ASSERT_EQ(request(), 0);
    const int n = countHexas(&alongX);
    EXPECT_GT(n, 0);
    EXPECT_EQ(alongX, 0);
}

// A control finer than the cubes takes its cubes out of the core; one set
// not to apply inside volumes does nothing.
TEST_F(HybridHexRequest, AFineControlTakesCubesOut)
{
    using TYX::CaeQor::qorBoundingVolumeData;
    using TYX::CaeQor::qorBvSphere;
    // Builds a new sphere for every record. Its size of 0.1 is well below the cube size of 0.5, so
    // the control asks for something finer than the core offers.
    auto sphereAt = [](bool notInVolumes) {
        auto* sphere = new qorBvSphere();
        sphere->m_adCentre[0] = 1.0;
        sphere->m_adCentre[1] = 1.5;
        sphere->m_adCentre[2] = 2.0;
        sphere->m_dRadius = 0.1;
        return qorBoundingVolumeData(sphere, 0.1, notInVolumes, 1);
    };
    // Both passes use the same sphere and differ only in the flag, so a lower count in the second
    // pass can come only from the control being applied.
    for (const bool notInVolumes : {true, false}) {
        SCOPED_TRACE(notInVolumes);
        restart();
        use(ReferenceGeometry::boxVolume());
        host.meshVolume.on_queryNumBoundingVolumes = [](int) { return 1; };
        // May be called with null records, in which case it only reports the count. It captures
        // the flag and sphereAt by reference, so it may be called only while this pass of the loop
        // is running.
        host.meshVolume.on_getBoundingVolumes = [&](int, qorBoundingVolumeData* records) {
            if (records != nullptr)
                records[0] = sphereAt(notInVolumes);
            return 1;
        };
        ASSERT_EQ(request(), 0);
        int alongX = 0;
        const int n = countHexas(&alongX);
        if (notInVolumes)
            EXPECT_EQ(n, 48);
        else
            EXPECT_LT(n, 48);
    }
}

// Second order with the host's hexa order 1: the hexahedra stay linear,
// the pyramids and tetrahedra around them get mid-nodes.
TEST_F(HybridHexRequest, SecondOrderKeepsTheHexahedraLinear)
{
    // The options are installed as a whole, so the values from SetUp are repeated here and only
    // the face element order is new. The volume's order comes from its own callback below.
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 3;
    options.mesherOption = 5;
    options.optionFlags = 0x2;
    options.defaultFaceSize = 0.5;
    options.faceElementOrder = 2;
    options.install(host);
    host.meshVolume.on_queryElementOrder = [](int) { return 2; };
    ASSERT_EQ(request(), 0);
    std::vector<IElement*> elements(static_cast<size_t>(box()->queryNumElements()));
    box()->getElements(elements.data());
    int hexas = 0, pyramids = 0, tets = 0, other = 0;
    for (IElement* e : elements) {
        const int n = e->queryNumNodes();
        // Sorts by node count: 8 for a linear hexahedron, 13 for a pyramid with 5 corners and 8
        // mid-nodes, 10 for a tetrahedron with 4 and 6. A 20-node hexahedron or any linear pyramid
        // or tetrahedron would land in other.
        hexas += n == 8;
        pyramids += n == 13;
        tets += n == 10;
        other += n != 8 && n != 13 && n != 10;
    }
    EXPECT_EQ(hexas, 48);
    // The 48 cubes as a 2 x 4 x 6 block have 2 (8 + 24 + 12) = 88 outer squares, which matches one
    // pyramid on each.
    EXPECT_EQ(pyramids, 88);
    EXPECT_GT(tets, 0);
    EXPECT_EQ(other, 0);
}

// A resolution of 0 is no error: the request still returns 0 and fills the box, just without a
// core.
TEST_F(HybridHexRequest, ResolutionWithoutRoomGivesTetrahedraOnly)
{
    host.hybridMesher.on_queryResolution = [] { return 0.0; };
    ASSERT_EQ(request(), 0);
    int alongX = 0;
    EXPECT_EQ(countHexas(&alongX), 0);
    EXPECT_GT(box()->queryNumElements(), 0);
}

// ---------------------------------------------------------------------------
// Module location and loading

class HybridHexModule : public ::testing::Test {
protected:
    // Clears all three variables, so the folder comes only from what each test sets. No host or
    // driver exists in this fixture unless a test makes one.
    void SetUp() override
    {
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
        unsetenv("VUQE_RZA_DIR");
    }
};

TEST_F(HybridHexModule, QuotesAroundTheFolderAreRemoved)
{
    DynamicClassFactory factory;
    factory.setLibraryDirectory(std::string("\"") + QOR_TEST_HHMM_DIR + "\"");
    // No load call comes first: createObject loads the module from the folder on demand. The
    // object goes back through the factory that made it.
    IHHMMMesher* mesher = factory.createObject();
    ASSERT_NE(mesher, nullptr);
    EXPECT_EQ(mesher->GetRevision(), 1u);
    factory.deleteObject(mesher);
}

TEST_F(HybridHexModule, MissingEntryPointsAreNotLoadedAgain)
{
    DynamicClassFactory factory;
    factory.setLibraryDirectory(QOR_TEST_HHMM_DIR);
    // The layer module has neither entry point.
    EXPECT_THROW(factory.LoadDynamicLibrary(QOR_TEST_HHMM_DIR, "TESK_BLMM"), std::logic_error);
    // The library stays loaded although the load call threw. From then on createObject answers
    // null instead of throwing, and the second call shows that this state is stable.
    EXPECT_TRUE(factory.isLoaded());
    EXPECT_EQ(factory.createObject(), nullptr);
    EXPECT_EQ(factory.createObject(), nullptr);
}

TEST_F(HybridHexModule, AMissingModuleRaises)
{
    DynamicClassFactory factory;
    factory.setLibraryDirectory("/nonexistent-qor-folder");
    // A try block is used instead of EXPECT_THROW because the message is checked as well: it must
    // name the full path that was tried.
    try {
        factory.createObject();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("could not load library '/nonexistent-qor-folder/TESK_HHMM.dll'"),
                  std::string::npos);
    }
}

// One environment and the folder it must lead to. A null rza, roots or base means that the
// variable is unset.
struct HybridLocationCase {
    const char* what;
    const char* rza;
    const char* roots;
    const char* base;
    const char* expected;  // the folder the factory is given
    bool written;          // VUQE_RZA_DIR set to it
};

TEST_F(HybridHexModule, TheFolderComesFromTheEnvironment)
{
    // VUQE_RZA_DIR wins when it is set. Otherwise OPW_ROOTS counts only with exactly three
    // entries, of which the second is used; with two or four the folder is built from
    // VUQE_BASE_DIR.
    const HybridLocationCase cases[] = {
        {"VUQE_RZA_DIR unchanged", "/opt/x/rza", "a;b;c", "/base", "/opt/x/rza", false},
        {"three roots: the second", nullptr, "/r1;/r2;/r3", "/base", "/r2/wntx64/kits/ybcae_extras/rza", true},
        {"two roots: the base", nullptr, "/r1;/r2", "/base", "/base/ybcae_extras/rza", true},
        {"four roots: the base", nullptr, "/r1;/r2;/r3;/r4", "/base", "/base/ybcae_extras/rza", true},
    };
    qorhost::ReferenceHost host;
    TYX::CaeQor::MeshGeomSupportServices services = host.services();
    host.hybridMesher.on_isHybridMeshingOn = [] { return true; };
    ASSERT_NE(CreateMeshDriver(&services), nullptr);
    for (const HybridLocationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All three are set or cleared for every case, because the load below may itself have
        // written VUQE_RZA_DIR in the case before, and that value would win.
        for (const auto& [name, value] :
             {std::pair{"VUQE_RZA_DIR", c.rza}, std::pair{"OPW_ROOTS", c.roots}, std::pair{"VUQE_BASE_DIR", c.base}}) {
            if (value != nullptr)
                setenv(name, value, 1);
            else
                unsetenv(name);
        }
        // A new instance per case makes the folder be worked out again. These folders are made up,
        // so the test checks only the folder given to the factory and creates no mesher object
        // from it.
        qorHybridHexMesher::deleteInstance();
        qorHybridHexMesher* mesher = qorHybridHexMesher::getInstance();
        mesher->LoadHHMMLibrary();
        ASSERT_NE(mesher->queryFactory(), nullptr);
        EXPECT_EQ(mesher->queryFactory()->queryLibraryDirectory(), c.expected);
        const char* now = std::getenv("VUQE_RZA_DIR");
        if (c.written) {
            ASSERT_NE(now, nullptr);
            EXPECT_STREQ(now, c.expected);
        } else {
            EXPECT_STREQ(now, c.rza);
        }
    }
    // The mesher goes before the driver, and both go before the local host and services they were
    // set up with.
    qorHybridHexMesher::deleteInstance();
    DestroyMeshDriver();
}

}  // namespace
