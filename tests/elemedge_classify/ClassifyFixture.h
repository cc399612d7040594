// Reference triangle meshes with report channel 1 written into a fresh
// temporary folder, for the element-edge classification, orientation and
// neighbourhood tests.
#ifndef ELEMEDGE_CLASSIFY_FIXTURE_H
#define ELEMEDGE_CLASSIFY_FIXTURE_H

#include <string>

#include "CUtilElementEdge.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"

class ElementEdgeTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    // What report channel 1 received so far after its banner (the channel
    // is closed).
    std::string channel1()
    {
        const std::string text = ReportCaptureTest::channel1();
        const std::string rule = "###\n===========================================================\n";
        const size_t end = text.find(rule);
        return end == std::string::npos ? text : text.substr(end + rule.size());
    }

    static bool contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

#endif
