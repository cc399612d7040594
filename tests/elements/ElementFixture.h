// Shared fixture of the element tests: a fresh mesh database, tool factory,
// element factory and volume-mesher options for every test, and a reference
// host whose mesh options answer the last labels.
#ifndef ELEMENTS_TEST_FIXTURE_H
#define ELEMENTS_TEST_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "INode.h"
#include "ReferenceHost.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

class ElementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        factory = CFemFactory::getInstance();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        CFemFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorVolumeMesherOptions::resetOverrides();
        qorServices::clear();
    }

    INode* node(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return factory->createNodeAtPoint(p);
    }
    std::vector<INode*> nodes(const std::vector<std::array<double, 3>>& points)
    {
        std::vector<INode*> out;
        for (const auto& p : points)
            out.push_back(node(p[0], p[1], p[2]));
        return out;
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    CFemFactory* factory = nullptr;
};

#endif
