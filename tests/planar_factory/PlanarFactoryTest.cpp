// The planar generator factory and the generate-clean-smooth pipelines of the
// paving, triangle-quad and tria-quad converter generators on requests that
// hold no loops: every pipeline must fail at its driver and never answer
// success.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "A2DMeshGeneration.h"
#include "C2DCMUMeshGen.h"
#include "C2DCartesianMeshGen.h"
#include "C2DPASSMeshGen.h"
#include "C2DTQMMeshGen.h"
#include "C2DTriaQuadConverter.h"
#include "PlanarPipelineStages.h"
#include "ReferenceHost.h"
#include "SM_alloc.h"
#include "qorMeshToolFactory.h"
#include "qorPaveParams.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

namespace {

class PlanarFactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        qorMeshToolFactory::deleteInstance();
        qorVolumeMesherOptions::resetOverrides();
        qorPaveParams::clear();
        qorServices::clear();
    }

    // Runs Generate on a generator that holds no loops: either driver refuses
    // the request (one loop expected, none entered) with code 1.
    static void expectEmptyRequestRefused(I2DLinMeshGen& generator, const char* what)
    {
        try {
            EXPECT_EQ(generator.Generate(), 1) << what;
        } catch (const TYX::CaeQor::Error& zError) {
            ADD_FAILURE() << what << ": threw code " << zError.queryCode();
        }
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices;
};

// Which class a generator is, most derived first.
enum class Made { None, Tqm, Pass, Delaunay, Cartesian, Converter, Other };

Made classify(I2DLinMeshGen* generator)
{
    if (generator == nullptr)
        return Made::None;
    if (dynamic_cast<C2DTriaQuadConverter*>(generator) != nullptr)
        return Made::Converter;
    if (dynamic_cast<C2DTQMMeshGen*>(generator) != nullptr)
        return Made::Tqm;
    if (dynamic_cast<C2DCartesianMeshGen*>(generator) != nullptr)
        return Made::Cartesian;
    if (dynamic_cast<C2DPASSMeshGen*>(generator) != nullptr)
        return Made::Pass;
    if (dynamic_cast<C2DCMUMeshGen*>(generator) != nullptr)
        return Made::Delaunay;
    return Made::Other;
}

TEST_F(PlanarFactoryTest, TypeCodesMakeTheirGenerators)
{
    const struct {
        int iCode;
        Made eMade;
    } azCases[] = {{0, Made::Tqm},       {1, Made::Pass},      {2, Made::Delaunay}, {3, Made::Tqm},
                   {4, Made::Cartesian}, {5, Made::Delaunay},  {6, Made::Converter}, {7, Made::None},
                   {-1, Made::None},     {100, Made::None}};
    for (const auto& zCase : azCases) {
        std::unique_ptr<I2DLinMeshGen> pzGenerator(create2DMeshGenerator(zCase.iCode));
        EXPECT_EQ(classify(pzGenerator.get()), zCase.eMade) << "code " << zCase.iCode;
        if (pzGenerator != nullptr) {
            // A fresh generator of any kind holds an empty result.
            int iCount = -1;
            EXPECT_EQ(pzGenerator->queryMeshCount(1, &iCount), 0);
            EXPECT_EQ(iCount, 0);
            EXPECT_EQ(pzGenerator->queryResultKind(), 3);
        }
    }
}

TEST_F(PlanarFactoryTest, ToolFactoryHandsOutTheFactorysGenerator)
{
    qorMeshToolFactory* pzFactory = qorMeshToolFactory::getInstance();
    I2DLinMeshGen* pzFirst = pzFactory->get2DMesher(3);
    EXPECT_EQ(classify(pzFirst), Made::Tqm);
    I2DLinMeshGen* pzSecond = pzFactory->get2DMesher(6);
    EXPECT_EQ(classify(pzSecond), Made::Converter);
    EXPECT_EQ(pzFactory->get2DMesher(7), nullptr);
    EXPECT_TRUE(m_zHost.errorHandler.fatalErrors.size() == 1u);
}

// Every pipeline runs into its driver (the Cartesian generator into its own
// attempt) with no loops: the empty request is refused (code 1), which
// leaves the generator with the pipeline kind set and the result kind 3.
TEST_F(PlanarFactoryTest, PipelinesFailAtTheirDriverWithCodeThree)
{
    const struct {
        int iCode;
        int iPipelineKind;
    } azCases[] = {{0, 1}, {1, 2}, {3, 1}, {6, 5}, {4, 3}};
    for (const auto& zCase : azCases) {
        std::unique_ptr<I2DLinMeshGen> pzGenerator(create2DMeshGenerator(zCase.iCode));
        auto* pzBase = dynamic_cast<A2DMeshGeneration*>(pzGenerator.get());
        ASSERT_NE(pzBase, nullptr);
        pzBase->getResult()->iResultKind = 9;
        pzGenerator->setSmoothingSwitch(1);
        pzGenerator->setCleaningSwitch(1);
        expectEmptyRequestRefused(*pzGenerator, "pipeline");
        EXPECT_EQ(pzBase->getRequest()->iPipelineKind, zCase.iPipelineKind) << zCase.iCode;
        EXPECT_EQ(pzGenerator->queryResultKind(), 3) << zCase.iCode;
        int iCount = -1;
        EXPECT_EQ(pzGenerator->queryMeshCount(1, &iCount), 0);
        EXPECT_EQ(iCount, 0) << zCase.iCode;
    }
}

// The paving pipeline runs the triangle-quad driver, with cleaning switched
// on, when the request asks for that driver; the triangle-quad generator
// hands faces with sized points or row requests to the paving pipeline.
// Which driver ran shows in the cleaning switch the paving pipeline sets.
TEST_F(PlanarFactoryTest, PipelineRoutingToTheDrivers)
{
    const struct {
        const char* psCase;
        int iCode;
        bool bTQMDriver;
        std::function<void(MeshRequest2D*)> zMark;
        int iCleaningAfter;
    } azCases[] = {
        {"paving, own driver", 1, false, nullptr, 0},
        {"paving, triangle-quad driver", 1, true, nullptr, 1},
        {"triangle-quad, own driver", 0, true, nullptr, 0},
        {"triangle-quad, sized point", 0, true, [](MeshRequest2D* r) { r->bySizedPointMark = 1; }, 1},
        {"triangle-quad, row request", 0, true, [](MeshRequest2D* r) { r->iRowRequestMark = 1; }, 1},
        {"triangle-quad, counted point", 0, true, [](MeshRequest2D* r) { r->iCountedPointMark = 1; }, 1},
        {"triangle-quad, row request, paving driver", 0, false,
         [](MeshRequest2D* r) { r->iRowRequestMark = 1; }, 0},
    };
    for (const auto& zCase : azCases) {
        std::unique_ptr<I2DLinMeshGen> pzGenerator(create2DMeshGenerator(zCase.iCode));
        auto* pzBase = dynamic_cast<A2DMeshGeneration*>(pzGenerator.get());
        ASSERT_NE(pzBase, nullptr);
        if (zCase.bTQMDriver)
            pzGenerator->useTQMDriver(1);
        if (zCase.zMark)
            zCase.zMark(pzBase->getRequest());
        expectEmptyRequestRefused(*pzGenerator, zCase.psCase);
        EXPECT_EQ(pzGenerator->queryCleaningSwitch(), zCase.iCleaningAfter) << zCase.psCase;
        EXPECT_EQ(pzBase->getRequest()->iPipelineKind, zCase.iCode == 1 ? 2 : 1) << zCase.psCase;
    }
}

// The converter meshes a quadrilateral request as triangles; whatever way its
// pipeline ends, the request's shape reads as asked afterwards.
TEST_F(PlanarFactoryTest, ConverterKeepsTheRequestedShape)
{
    for (int iShape : {3, 4}) {
        C2DTriaQuadConverter zConverter;
        double dSize = 0.5;
        ASSERT_EQ(zConverter.setElementShape(iShape, &dSize), 0);
        expectEmptyRequestRefused(zConverter, "converter");
        EXPECT_EQ(zConverter.getRequest()->iElementShape, iShape);
        EXPECT_EQ(zConverter.getRequest()->iPipelineKind, 5);
        // An earlier run asking for quadrilaterals does not change the next.
        ASSERT_EQ(zConverter.setElementShape(3, &dSize), 0);
        expectEmptyRequestRefused(zConverter, "converter, second run");
        EXPECT_EQ(zConverter.getRequest()->iElementShape, 3);
    }
}

// Generators whose records could not be allocated answer 1 without meshing.
TEST_F(PlanarFactoryTest, GeneratorsWithoutRecordsAnswerOne)
{
    for (int iCode : {0, 1, 6}) {
        SM_test_fail_allocation_after(1);
        std::unique_ptr<I2DLinMeshGen> pzGenerator(create2DMeshGenerator(iCode));
        SM_test_fail_allocation_after(0);
        ASSERT_NE(pzGenerator, nullptr) << iCode;
        auto* pzBase = dynamic_cast<A2DMeshGeneration*>(pzGenerator.get());
        ASSERT_NE(pzBase, nullptr);
        ASSERT_TRUE(pzBase->getRequest() == nullptr || pzBase->getResult() == nullptr ||
                    pzBase->getStatusCell() == nullptr)
            << iCode;
        EXPECT_EQ(pzGenerator->Generate(), 1) << iCode;
    }
}

TEST_F(PlanarFactoryTest, TriangleQuadSetupParameters)
{
    C2DTQMMeshGen zGenerator;
    EXPECT_EQ(zGenerator.setSetupParameters(2.5, 1.5, 7.0, 4), 4);
    const MeshRequest2D* pzRequest = zGenerator.getRequest();
    EXPECT_EQ(pzRequest->dSetupSize, 2.5);
    EXPECT_EQ(pzRequest->dSetupGradation, 1.5);
    EXPECT_EQ(pzRequest->dSetupValue, 7.0);
    EXPECT_EQ(pzRequest->iSetupFlag, 4);

    // The paving generator keeps the defaults.
    C2DPASSMeshGen zPaving;
    zPaving.setSetupParameters(2.5, 1.5, 7.0, 4);
    EXPECT_EQ(zPaving.getRequest()->dSetupSize, 0.0);
    EXPECT_EQ(zPaving.getRequest()->iSetupFlag, 1);
}

TEST_F(PlanarFactoryTest, HoleRowRecordKeepingTheMark)
{
    C2DPASSMeshGen zGenerator;
    zGenerator.createHoleRowRecords(2);
    zGenerator.setHoleRowRecord(1, 3, 0.5, 0.25, 1, 1);
    MeshRequest2D* pzRequest = zGenerator.getRequest();
    pzRequest->iRowRequestMark = 0;
    pzRequest->pzHoleRowRecords[1].iRowsDone = 2;

    zGenerator.setHoleRowRecordKeepMark(1, 4, 1.5, 2.5, 0);
    const HoleRowRecord& zRecord = pzRequest->pzHoleRowRecords[1];
    EXPECT_EQ(zRecord.iFlag, 1);
    EXPECT_EQ(zRecord.dValue1, 1.5);
    EXPECT_EQ(zRecord.dValue2, 2.5);
    EXPECT_EQ(zRecord.iRowsAsked, 4);
    EXPECT_EQ(zRecord.iRowsDone, 0);
    EXPECT_EQ(zRecord.iFirstSwitch, 0);
    EXPECT_EQ(zRecord.bySecondSwitch, 1) << "the second switch stays";
    EXPECT_EQ(pzRequest->iRowRequestMark, 0) << "the row-request mark stays";

    // No rows asked: flag 2.
    zGenerator.setHoleRowRecordKeepMark(0, 0, 0.0, 0.0, 1);
    EXPECT_EQ(pzRequest->pzHoleRowRecords[0].iFlag, 2);
    EXPECT_EQ(pzRequest->pzHoleRowRecords[0].iFirstSwitch, 1);

    // Loops without a record are left alone, as is a generator without records.
    zGenerator.setHoleRowRecordKeepMark(2, 5, 0.0, 0.0, 1);
    zGenerator.setHoleRowRecordKeepMark(-1, 5, 0.0, 0.0, 1);
    EXPECT_EQ(pzRequest->pzHoleRowRecords[1].iRowsAsked, 4);
    C2DPASSMeshGen zEmpty;
    zEmpty.setHoleRowRecordKeepMark(0, 5, 0.0, 0.0, 1);
    EXPECT_EQ(zEmpty.getRequest()->pzHoleRowRecords, nullptr);
}

// A stage's output replaces the result's nodes and elements; when memory runs
// out the result is left empty, not pointing at released arrays.
TEST_F(PlanarFactoryTest, StageOutputReplacesTheResultMesh)
{
    C2DPASSMeshGen zGenerator;
    MeshResult2D* pzResult = zGenerator.getResult();
    std::vector<MeshNode2D> zNodes(3);
    for (int i = 0; i < 3; ++i) {
        zNodes[i].id = i + 1;
        zNodes[i].u = 0.5 * i;
        zNodes[i].size = 2.0;
    }
    std::vector<MeshElement2D> zElements(1);
    zElements[0] = {1, 3, {1, 2, 3, 0}, 2, 0};
    writeMeshIntoResult(pzResult, zNodes, zElements);
    ASSERT_EQ(pzResult->iNodeCount, 3);
    ASSERT_EQ(pzResult->iElementCount, 1);
    EXPECT_EQ(pzResult->pzNodes[2].u, 1.0);
    EXPECT_EQ(pzResult->pzElements[0].kind, 2);

    // Fewer nodes and no elements: the old arrays go.
    zNodes.resize(2);
    writeMeshIntoResult(pzResult, zNodes, {});
    EXPECT_EQ(pzResult->iNodeCount, 2);
    EXPECT_EQ(pzResult->iElementCount, 0);
    EXPECT_EQ(pzResult->pzElements, nullptr);
    std::vector<MeshNode2D> zBack;
    std::vector<MeshElement2D> zBackElements;
    zGenerator.copyMeshOut(&zBack, &zBackElements);
    ASSERT_EQ(zBack.size(), 2u);
    EXPECT_EQ(zBack[1].id, 2);
    EXPECT_TRUE(zBackElements.empty());

    SM_test_fail_allocation_after(1);
    try {
        writeMeshIntoResult(pzResult, zNodes, zElements);
        ADD_FAILURE() << "expected the out-of-memory error";
    } catch (qor_TeGeneralErrorType eCode) {
        EXPECT_EQ(eCode, QOR_GENERAL_NOT_ENOUGH_MEMORY);
    }
    SM_test_fail_allocation_after(0);
    EXPECT_EQ(pzResult->iNodeCount, 0);
    EXPECT_EQ(pzResult->pzNodes, nullptr);
    EXPECT_EQ(pzResult->iElementCount, 0);
    EXPECT_EQ(pzResult->pzElements, nullptr);
}

}  // namespace
