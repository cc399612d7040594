// The line a target-dependent face adds to the mesh summary and to the
// mapped mesh summary, from the host's dependency record, and the
// flattening skip of a frozen face, which a match-mesh-control dependency
// keeps from skipping.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "AMeshSurface.h"
#include "CMeshGeomFactory.h"
#include "ReferenceFaceDependencies.h"
#include "ReportCaptureTestBase.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"

using qorhost::ReferenceGeometry;

namespace {

// What the host answers for the face: the source it declares and the record
// it writes (source at 0, match-mesh-control byte at 50, kind at 60; a kind
// left unset keeps the library's preset).
struct HostDependency {
    int declaredSource;
    int recordSource;
    bool matchMeshControl;
    std::optional<int> kind;
};

void install(qorhost::ReferenceHost& host, const HostDependency& d)
{
    host.meshFace.on_queryDependencySource = [d](int, int* source) {
        if (source)
            *source = d.declaredSource;
        return true;
    };
    host.meshFace.on_getDependencyRecord = [d](int, QOR_TzFaceDependency* record) {
        unsigned char* bytes = reinterpret_cast<unsigned char*>(record);
        std::memcpy(bytes, &d.recordSource, sizeof(int));
        bytes[50] = d.matchMeshControl ? 1 : 0;
        if (d.kind)
            std::memcpy(bytes + 60, &*d.kind, sizeof(int));
        return 0;
    };
}

struct LineCase {
    const char* name;
    HostDependency dependency;
    const char* summaryLine;
    const char* mappedLine;
};

void PrintTo(const LineCase& c, std::ostream* out) { *out << c.name; }

class TargetDependentLine : public ReportCaptureTestBase, public ::testing::WithParamInterface<LineCase> {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
    }

    std::string channel2()
    {
        const char* name = qorLogFileName(2);
        EXPECT_NE(name, nullptr);
        qorLogClose(2);
        return name ? qortest::readWholeFile(name) : std::string();
    }
};

TEST_P(TargetDependentLine, FollowsTheYbIdLineInBothSummaries)
{
    const LineCase& c = GetParam();
    install(host, c.dependency);
    IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(model.faces()[0].id, 0, 0);
    ASSERT_NE(face, nullptr);
    // Also a sweep target: the dependent line stands in place of the target
    // line.
    face->setSweepTarget();
    const std::string yb =
        "Meshed Face YB-Id     = " + std::to_string(model.faces()[0].id + ReferenceGeometry::kUserIdOffset) + "\n";

    face->writeMeshedFaceReport();
    const std::string summary = channel1();
    const size_t at = summary.find(yb);
    ASSERT_NE(at, std::string::npos) << summary;
    EXPECT_EQ(summary.substr(at + yb.size(), std::strlen(c.summaryLine)), c.summaryLine) << summary;
    EXPECT_EQ(summary.find("This is a target face\n"), std::string::npos);

    face->writeMappedFaceReport();
    const std::string mapped = channel2();
    const size_t atMapped = mapped.find(yb);
    ASSERT_NE(atMapped, std::string::npos) << mapped;
    EXPECT_EQ(mapped.substr(atMapped + yb.size(), std::strlen(c.mappedLine)), c.mappedLine) << mapped;
}

const LineCase kLineCases[] = {
    {"OneWayWithTheSameSource", {302, 302, false, std::nullopt},
     "This is a target dependent face (Source face : TAG/ID 302) \n",
     "This is a target dependent face (master face : TAG/ID 302) \n"},
    {"KindThreeWrittenByTheHost", {302, 302, false, 3},
     "This is a target dependent face (Source face : TAG/ID 302) \n",
     "This is a target dependent face (master face : TAG/ID 302) \n"},
    {"MatchMeshControlPair", {302, 302, true, std::nullopt},
     "This is a \"Match Mesh Control\" Target dependent face (Source face : TAG/ID 302) \n",
     "This is a target dependent face (master face : TAG/ID 302) \n"},
    {"OtherKind", {302, 302, false, 5},
     "This is a \"Match Mesh Control\" Target dependent face (Source face : TAG/ID 302) \n",
     "This is a target dependent face (master face : TAG/ID 302) \n"},
    {"RecordNamesAnotherSource", {302, 303, true, 5}, "This is a target dependent face\n",
     "This is a target dependent face\n"},
};

INSTANTIATE_TEST_SUITE_P(Records, TargetDependentLine, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

class FrozenFaceFlattening : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        use(ReferenceGeometry::unitSquare());
        host.meshFace.on_isFaceFrozen = [](int) { return true; };
        // A frozen triangle mesh that may be reused: meshing mode 3 keeps
        // it unless something asks for the face to be meshed.
        host.meshFace.on_queryFrozenReuse = [](int) { return 1; };
        qorMeshToolFactory::getInstance()->setMeshingMode(3);
    }

    AMeshSurface* face()
    {
        auto* f = dynamic_cast<AMeshSurface*>(CMeshGeomFactory::getInstance()->getMeshSurface(model.faces()[0].id, 0, 0));
        if (f != nullptr)
            f->setFrozenElementType(4);
        return f;
    }
};

TEST_F(FrozenFaceFlattening, OnlyAMatchMeshControlDependencyKeepsAFrozenFaceFromSkipping)
{
    AMeshSurface* plain = face();
    ASSERT_NE(plain, nullptr);
    ASSERT_TRUE(plain->isFrozen());
    EXPECT_TRUE(plain->skipFlattening());

    install(host, {302, 302, false, std::nullopt});
    EXPECT_TRUE(plain->skipFlattening());
    install(host, {302, 302, false, 5});
    EXPECT_TRUE(plain->skipFlattening());
    install(host, {302, 302, true, std::nullopt});
    EXPECT_FALSE(plain->skipFlattening());
}

// The reference host's dependent request: 302 a one-way target of 301, 303
// and 304 a match-mesh-control pair.  Every face frozen with a reusable
// mesh: only the pair is kept from skipping its flattening.
TEST_F(FrozenFaceFlattening, TheReferenceHostsMatchMeshControlPairIsFlattened)
{
    qorhost::ReferenceDependentRequest request;
    use(request.model);
    request.attributes.install(host);
    request.dependencies.install(host);
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    using D = qorhost::ReferenceFaceDependencies;
    for (int i : {0, 1, 2, 3}) {
        auto* f = dynamic_cast<AMeshSurface*>(CMeshGeomFactory::getInstance()->getMeshSurface(D::squareFace(i), 0, 0));
        ASSERT_NE(f, nullptr);
        f->setFrozenElementType(4);
        ASSERT_TRUE(f->isFrozen());
        EXPECT_EQ(f->skipFlattening(), i < 2) << D::squareFace(i);
    }
}

}  // namespace
