// The free-map mesher's fillet walk: which fillet takes its counts next (a
// fillet beside counted sides before the others, else the larger area),
// every open fillet once, none twice.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "MeshFaceAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "qorSurfaceFreeMapMesher.h"

namespace {

class WalkSide : public qorhost::SuperMeshEdgeAdapter {
public:
    int queryId() const override { return 1; }
    int queryIntervalStatus(bool /*recompute*/) override { return kind; }
    double queryLength() override { return 1.0; }
    int kind = 0;
};

class WalkFace : public qorhost::MeshFaceAdapter {
public:
    WalkFace(std::string faceName, double faceArea) : name(std::move(faceName)), area(faceArea) {}
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    bool hasMapSides() override { return true; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        for (size_t k = 0; k < 4; ++k)
            out[k] = sides[k];
        return 4;
    }
    IFace* queryGeomFace() override { return nullptr; }
    bool isFillet() override { return fillet; }
    bool isFrozen() override { return frozen; }
    int queryMeshType() override { return status; }
    double queryArea() override { return area; }
    int markVisited(int mark) override
    {
        if (mark != 0)
            picked = true;
        return picked ? 1 : 0;
    }
    void clearVisitMark() override { picked = false; }
    std::string name;
    double area;
    std::array<ISuperMeshEdge*, 4> sides{};
    bool fillet = true, frozen = false, picked = false;
    int status = 4;
};

// The walk with the fillet rules replaced by a record of the order: a
// fillet "counted" gets kind 5 on each of its sides (sides shared with
// other fillets included), as the rules leave them.
class RecordingMesher : public qorSurfaceFreeMapMesher {
public:
    void assignFilletCounts(IMeshFace* face, bool /*reportOnly*/, int* /*counts*/) override
    {
        auto* walked = static_cast<WalkFace*>(face);
        order.push_back(walked->name);
        for (ISuperMeshEdge* side : walked->sides)
            static_cast<WalkSide*>(side)->kind = 5;
    }
    void matchFilletPairCounts(IMeshFace* face) override { matched.push_back(static_cast<WalkFace*>(face)->name); }
    std::vector<std::string> order, matched;
};

// A chain of fillets; side 3 of fillet i is side 1 of fillet i + 1.
struct Chain {
    std::vector<std::unique_ptr<WalkSide>> sides;
    std::vector<std::unique_ptr<WalkFace>> faces;
    WalkSide* side()
    {
        sides.push_back(std::make_unique<WalkSide>());
        return sides.back().get();
    }
    void add(const std::string& name, double area, bool joined)
    {
        faces.push_back(std::make_unique<WalkFace>(name, area));
        WalkFace* face = faces.back().get();
        for (size_t k = 0; k < 4; ++k)
            face->sides[k] = side();
        if (joined && faces.size() > 1)
            face->sides[1] = faces[faces.size() - 2]->sides[3];
    }
    std::vector<IMeshFace*> list()
    {
        std::vector<IMeshFace*> out;
        for (auto& face : faces)
            out.push_back(face.get());
        return out;
    }
};

}  // namespace

TEST(FreeMapFilletWalk, TheOrderFollowsConstrainedSidesThenArea)
{
    struct Row {
        const char* what;
        // Faces: name, area, joined to the one before.
        std::vector<std::tuple<std::string, double, bool>> faces;
        // Set up before the walk: a side kind on a face's side 0, a status,
        // a frozen face, a face that is no fillet.
        std::string constrained, unassigned, frozen, plain, counted;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        {"nothing constrained: by area, every fillet once",
         {{"a", 1.0, false}, {"b", 3.0, false}, {"c", 2.0, false}},
         "", "", "", "", "", {"b", "c", "a"}},
        {"a counted side first, then its neighbours along the chain",
         {{"a", 3.0, true}, {"b", 1.0, true}, {"c", 2.0, true}, {"d", 5.0, false}},
         "b", "", "", "", "", {"b", "a", "c", "d"}},
        {"a frozen fillet ahead is taken without the area's second pick",
         {{"b", 1.0, false}, {"a", 3.0, false}},
         "", "", "b", "", "", {"b", "a"}},
        {"the same fillets unfrozen go by area",
         {{"b", 1.0, false}, {"a", 3.0, false}},
         "", "", "", "", "", {"a", "b"}},
        {"no status 4, no fillet, every side counted: not walked",
         {{"a", 3.0, false}, {"b", 2.0, false}, {"c", 1.0, false}, {"d", 4.0, false}},
         "", "a", "", "b", "d", {"c"}},
        {"one fillet", {{"a", 1.0, false}}, "", "", "", "", "", {"a"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Chain chain;
        for (const auto& [name, area, joined] : row.faces)
            chain.add(name, area, joined);
        for (auto& face : chain.faces) {
            if (face->name == row.constrained)
                static_cast<WalkSide*>(face->sides[0])->kind = 5;
            if (face->name == row.unassigned)
                face->status = 5;
            if (face->name == row.frozen)
                face->frozen = true;
            if (face->name == row.plain)
                face->fillet = false;
            if (face->name == row.counted)
                for (ISuperMeshEdge* side : face->sides)
                    static_cast<WalkSide*>(side)->kind = 5;
        }
        RecordingMesher mesher;
        std::vector<IMeshFace*> faces = chain.list();
        const int processed = mesher.runFilletWalk(static_cast<int>(faces.size()), faces.data());
        EXPECT_EQ(mesher.order, row.expected);
        EXPECT_EQ(mesher.matched, row.expected);
        EXPECT_EQ(processed, static_cast<int>(row.expected.size()));
    }
}

TEST(FreeMapFilletWalk, AnEmptyListWalksNothing)
{
    RecordingMesher mesher;
    EXPECT_EQ(mesher.runFilletWalk(0, nullptr), 0);
    EXPECT_TRUE(mesher.order.empty());
}
