// Face meshes of the host's default route (2-D mesher option 0), triangles
// and quad-dominant, pinned by a digest of what the flat queries answer: the
// node ids and coordinates (rounded to 1e-9 of the model's size) and each
// element's id and node list.  The digests were taken from the meshes
// before the planar layer's geometric searches were accelerated; a change
// of any node position or element means a speed-up changed an answer.
// The plates with curved edges at the finer size were taken again when the
// nodes of a curved edge were given their place on the curve in the
// parameter plane where the facets' chords sag by more than a twentieth of
// the element size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"

namespace {

using qorhost::FlatRun;
using qorhost::ReferenceGeometry;

struct DigestCase {
    const char* name;
    ReferenceGeometry (*make)();
    double modelSize;  // the model's extent: coordinates are rounded to 1e-9 of it
    double size;       // element size
    int shape;         // 3 triangles, 4 quad-dominant
    uint64_t digest;
};

class Fnv1a {
public:
    void add(uint64_t v)
    {
        for (int k = 0; k < 8; ++k) {
            m_hash ^= (v >> (8 * k)) & 0xffu;
            m_hash *= 0x100000001b3ull;
        }
    }
    uint64_t value() const { return m_hash; }

private:
    uint64_t m_hash = 0xcbf29ce484222325ull;
};

ReferenceGeometry digestStrip()
{
    return ReferenceGeometry::planarPolygon({{0, 0}, {60, 0}, {60, 1}, {0, 1}}, 4);
}

uint64_t meshDigest(const qorhost::FlatRunResult& r, double modelSize, size_t* elements)
{
    Fnv1a h;
    h.add(r.nodeIds.size());
    for (int id : r.nodeIds)
        h.add(static_cast<uint64_t>(static_cast<int64_t>(id)));
    for (double x : r.xyz)
        h.add(static_cast<uint64_t>(std::llround(x / modelSize * 1e9)));
    h.add(r.elementIds.size());
    for (int id : r.elementIds)
        h.add(static_cast<uint64_t>(static_cast<int64_t>(id)));
    for (int id : r.connectivity)
        h.add(static_cast<uint64_t>(static_cast<int64_t>(id)));
    *elements = r.elementIds.size();
    return h.value();
}

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name << " size " << c.size << " shape " << c.shape; }

class FaceMeshDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(FaceMeshDigest, DefaultRouteMeshIsUnchanged)
{
    const DigestCase& c = GetParam();
    qorhost::ReferenceMeshOptions options;
    options.elementShape = c.shape;
    options.faceElementType = c.shape;
    options.mesherOption = 0;
    options.optionFlags = 0;
    options.defaultFaceSize = c.size;
    FlatRun run(c.make(), options);
    ASSERT_EQ(run.init(), 0);
    const qorhost::FlatRunResult r = run.run(FlatRun::Kind::Faces);
    qorEnd();
    ASSERT_EQ(r.code, 0);
    size_t elements = 0;
    const uint64_t digest = meshDigest(r, c.modelSize, &elements);
    EXPECT_GT(elements, 10u);
    EXPECT_EQ(digest, c.digest) << c.name << " size " << c.size << " shape " << c.shape << ": " << elements
                                << " elements, digest 0x" << std::hex << digest;
}

const DigestCase kDigestCases[] = {
    {"PlateWithSquareHole", &ReferenceGeometry::squarePlateWithSquareHole, 10.0, 1.0, 3, 0x50b2a8ab7e75570bull},
    {"PlateWithSquareHole", &ReferenceGeometry::squarePlateWithSquareHole, 10.0, 0.25, 3, 0xeb954c9ff164f466ull},
    {"PlateWithSquareHole", &ReferenceGeometry::squarePlateWithSquareHole, 10.0, 1.0, 4, 0x4013592ea2caedfdull},
    {"PlateWithSquareHole", &ReferenceGeometry::squarePlateWithSquareHole, 10.0, 0.25, 4, 0x6056f28c9dbc3098ull},
    {"PlateWithCircularHole", &ReferenceGeometry::plateWithCircularHole, 10.0, 1.0, 3, 0xa9511d2463250dcaull},
    {"PlateWithCircularHole", &ReferenceGeometry::plateWithCircularHole, 10.0, 0.25, 3, 0x2241a49e553cfccaull},
    {"PlateWithCircularHole", &ReferenceGeometry::plateWithCircularHole, 10.0, 1.0, 4, 0xdf25331900a40034ull},
    {"PlateWithCircularHole", &ReferenceGeometry::plateWithCircularHole, 10.0, 0.25, 4, 0x543be01e9ced81baull},
    {"LPlate", &ReferenceGeometry::lShapedPlate, 2.0, 0.2, 3, 0xed73e15b0c795f94ull},
    {"LPlate", &ReferenceGeometry::lShapedPlate, 2.0, 0.05, 3, 0xed2580b63d3b2079ull},
    {"LPlate", &ReferenceGeometry::lShapedPlate, 2.0, 0.2, 4, 0x4a9a78b51637c9f8ull},
    {"LPlate", &ReferenceGeometry::lShapedPlate, 2.0, 0.05, 4, 0xf937731f651f05b8ull},
    {"QuarterAnnulus", &ReferenceGeometry::quarterAnnulus, 2.0, 0.2, 3, 0x439b965768917ee2ull},
    {"QuarterAnnulus", &ReferenceGeometry::quarterAnnulus, 2.0, 0.05, 3, 0xff62b92d40469ed3ull},
    {"QuarterAnnulus", &ReferenceGeometry::quarterAnnulus, 2.0, 0.2, 4, 0xb598c957c4a529faull},
    {"QuarterAnnulus", &ReferenceGeometry::quarterAnnulus, 2.0, 0.05, 4, 0xe6220905c48697b3ull},
    {"PlateWithTwentyHoles", &ReferenceGeometry::plateWithTwentyHoles, 25.0, 1.0, 3, 0xc5aa9092e2023e92ull},
    {"PlateWithTwentyHoles", &ReferenceGeometry::plateWithTwentyHoles, 25.0, 0.25, 3, 0x9f6b6b8c70745b4full},
    {"PlateWithTwentyHoles", &ReferenceGeometry::plateWithTwentyHoles, 25.0, 1.0, 4, 0xb680978ee6f8091eull},
    {"PlateWithTwentyHoles", &ReferenceGeometry::plateWithTwentyHoles, 25.0, 0.25, 4, 0xd73963ad5c333b18ull},
    {"Strip", &digestStrip, 60.0, 0.5, 3, 0xf3eaffbde7fa57a0ull},
    {"Strip", &digestStrip, 60.0, 0.125, 3, 0x5eade2ccbceca8c8ull},
    {"Strip", &digestStrip, 60.0, 0.5, 4, 0xe6e2b30d682a5cf8ull},
    {"Strip", &digestStrip, 60.0, 0.125, 4, 0xd2d89fa734531982ull},
};

std::string digestCaseName(const ::testing::TestParamInfo<DigestCase>& info)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%s_%s_%d", info.param.name, info.param.shape == 3 ? "Tria" : "Quad",
                  static_cast<int>(info.index));
    return text;
}

INSTANTIATE_TEST_SUITE_P(DefaultRoute, FaceMeshDigest, ::testing::ValuesIn(kDigestCases), digestCaseName);

}  // namespace
