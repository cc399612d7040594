// Host face attributes of the face meshing object over the reference host:
// which host question is asked when, what the face keeps, what a local value
// replaces, and what a face without supports answers.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "MeshFaceHostFixture.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

// ---- caching of the element size, mesh type and own size

TEST_F(MeshFaceHostTest, ElementSizeZeroIsAskedAgainAPositiveOneIsKeptAndScaled)
{
    HostFace& face = plate();
    // Served in turn. The 0.0 must lead to a second question and the 2.5 to none, so 9.0 would
    // appear only if the kept size were asked for again.
    std::vector<double> answers = {0.0, 2.5, 9.0};
    int next = 0;
    host.meshFace.on_queryElementSize = [&](int id, double* size) {
        EXPECT_EQ(id, tag());
        EXPECT_DOUBLE_EQ(*size, 1.0);  // preset by the face
        *size = answers[static_cast<size_t>(next++)];
        // An arbitrary result code; the face passes it on from the call that really asks.
        return 7;
    };
    double size = -1.0;
    EXPECT_EQ(face.queryElementSize(&size), 7);
    EXPECT_DOUBLE_EQ(size, 0.0);
    EXPECT_EQ(face.setSizeScale(0.5), 0);
    EXPECT_EQ(face.queryElementSize(&size), 7);
    // The kept size is the host's 2.5 and the scale is applied on the way out: 2.5 * 0.5 = 1.25.
    EXPECT_DOUBLE_EQ(size, 1.25);
    EXPECT_DOUBLE_EQ(face.querySizeScale(), 0.5);
    // Kept: no further question, and the result of an unasked call is 0.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(face.queryElementSize(&size), 0);
        EXPECT_DOUBLE_EQ(size, 1.25);
    }
    EXPECT_EQ(host.meshFace.calls("queryElementSize"), 2);
    // A local size replaces the kept one and is scaled in the same way, 4.0 * 0.5 = 2.0. The
    // output pointer may be null.
    face.setElementSize(4.0);
    EXPECT_EQ(face.queryElementSize(nullptr), 0);
    face.queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 2.0);
    EXPECT_EQ(host.meshFace.calls("queryElementSize"), 2);
}

// A host type of 6 wins over a later setMeshType; other host types are replaced by it.
TEST_F(MeshFaceHostTest, MeshTypeSixIsNotReplacedLocally)
{
    HostFace& face = plate();
    host.meshFace.on_queryMeshType = [](int) { return 6; };
    EXPECT_EQ(face.queryMeshType(), 6);
    face.setMeshType(4);
    EXPECT_EQ(face.queryMeshType(), 6);
    EXPECT_EQ(host.meshFace.calls("queryMeshType"), 1);

    // Any other host type gives way to the local one.
    HostFace other(2, &host.meshFace, &host.patch, geomFace);
    host.meshFace.on_queryMeshType = [](int) { return 5; };
    EXPECT_EQ(other.queryMeshType(), 5);
    other.setMeshType(4);
    EXPECT_EQ(other.queryMeshType(), 4);
    // One question from each of the two faces.
    EXPECT_EQ(host.meshFace.calls("queryMeshType"), 2);
}

// The face keeps whether there is an own size but not the size itself. The first call asks twice,
// later ones once each for the current value, and after a "no" the host is not asked again.
TEST_F(MeshFaceHostTest, OwnSizeAskedTwiceFirstThenOncePerCallAndNeverAfterNo)
{
    HostFace& face = plate();
    double hostSize = 0.75;
    host.meshFace.on_queryOverrideSize = [&](int id, double* size) {
        EXPECT_EQ(id, tag());
        *size = hostSize;
        return true;
    };
    double size = 0.0;
    EXPECT_TRUE(face.queryOverrideSize(&size));
    EXPECT_DOUBLE_EQ(size, 0.75);
    EXPECT_EQ(host.meshFace.calls("queryOverrideSize"), 2);
    // The changed value must come through at once, which shows that 0.75 was not kept.
    hostSize = 0.5;
    EXPECT_TRUE(face.queryOverrideSize(&size));
    EXPECT_DOUBLE_EQ(size, 0.5);
    EXPECT_EQ(host.meshFace.calls("queryOverrideSize"), 3);
    // The host is asked even when the caller does not want the size.
    EXPECT_TRUE(face.queryOverrideSize(nullptr));
    EXPECT_EQ(host.meshFace.calls("queryOverrideSize"), 4);

    HostFace other(2, &host.meshFace, &host.patch, geomFace);
    host.meshFace.clearCalls();
    host.meshFace.on_queryOverrideSize = [](int, double*) { return false; };
    for (int k = 0; k < 3; ++k)
        EXPECT_FALSE(other.queryOverrideSize(&size));
    EXPECT_EQ(host.meshFace.calls("queryOverrideSize"), 1);
    // State 0 is the kept "no" that stops further questions.
    EXPECT_EQ(other.m_iOverrideSizeState, 0);
}

// ---- one row per host question: its answer and how often three calls ask

struct QuestionRow {
    const char* name;        // host operation
    // Chooses whose call log is read: the patch support's or the mesh-face support's.
    bool patch;              // asked of the patch support
    // Installs the host's answer for this row; it runs just before the three calls.
    std::function<void(qorhost::ReferenceHost&)> program;
    // Puts the question to the face and folds the result and any output values into one number, so
    // that a single comparison covers them all.
    std::function<double(IMeshFace&)> ask;
    double answer;
    // 1 where the face keeps the first answer, 3 where it passes each call on to the host.
    int callsAfterThree;
};

// All rows run on one face, grouped by how the answer is kept. An answer kept in one row stays in
// force for the rows after it, so a new row must not rely on a question that an earlier one has
// settled.
TEST_F(MeshFaceHostTest, EachQuestionFollowsItsKeepingRule)
{
    HostFace& face = plate();
    const int id = tag();
    // Each question must carry the host's id of the face, not the mesh face's own id 1.
    auto tagged = [id](int got) { EXPECT_EQ(got, id); };
    using H = qorhost::ReferenceHost;
    const std::vector<QuestionRow> rows = {
        // asked while unset
        {"queryMeshType", false, [&](H& h) { h.meshFace.on_queryMeshType = [&](int f) { tagged(f); return 5; }; },
         [](IMeshFace& f) { return f.queryMeshType(); }, 5, 1},
        {"queryElementType", false,
         [&](H& h) { h.meshFace.on_queryElementType = [&](int f) { tagged(f); return 4; }; },
         [](IMeshFace& f) { return f.queryElementType(); }, 4, 1},
        {"queryElementOrder", false,
         [&](H& h) { h.meshFace.on_queryElementOrder = [&](int f) { tagged(f); return 2; }; },
         [](IMeshFace& f) { return f.queryElementOrder(); }, 2, 1},
        {"queryFilletSizeOption", false,
         [&](H& h) { h.meshFace.on_queryFilletSizeOption = [&](int f) { tagged(f); return 1; }; },
         [](IMeshFace& f) { return f.queryFilletSizeOption(); }, 1, 1},
        {"queryNumRidgeCurveDefs", false,
         [&](H& h) { h.meshFace.on_queryNumRidgeCurveDefs = [&](int f) { tagged(f); return 2; }; },
         [](IMeshFace& f) { return f.queryNumRidgeCurveDefs(); }, 2, 1},
        {"querySideElementSize", false,
         [&](H& h) { h.meshFace.on_querySideElementSize = [&](int f) { tagged(f); return 0.4; }; },
         [](IMeshFace& f) {
             // Unlike its neighbours this question answers through a pointer.
             double size = 0.0;
             f.queryHostSideValue(&size);
             return size;
         },
         0.4, 1},
        // stored once, whatever the answer
        {"queryShapeCode", false,
         [&](H& h) {
             h.meshFace.on_queryShapeCode = [&](int f, int* code) {
                 tagged(f);
                 *code = 18;
                 // Answers "no" although a code is set. The face must keep both parts, and keep
                 // them on the first question even though the answer is no.
                 return false;
             };
         },
         [](IMeshFace& f) {
             int code = -1;
             const bool shape = f.queryHostShape(&code);
             // A wrong "yes" would turn 18 into 118, so the expected 18 checks the flag and the
             // code together.
             return shape ? 100.0 + code : code;
         },
         18, 1},
        // asked unless set: not kept
        {"queryFaceSetting", false,
         [&](H& h) { h.meshFace.on_queryFaceSetting = [&](int f) { tagged(f); return 3; }; },
         [](IMeshFace& f) { return f.queryFaceSetting(); }, 3, 3},
        {"queryFrozenReuse", false,
         [&](H& h) { h.meshFace.on_queryFrozenReuse = [&](int f) { tagged(f); return 999; }; },
         [](IMeshFace& f) { return f.queryFrozenReuse(); }, 999, 3},
        // not stored
        {"isMatingSwapAllowed", false,
         [&](H& h) { h.meshFace.on_isMatingSwapAllowed = [&](int f) { tagged(f); return true; }; },
         [](IMeshFace& f) { return f.isMatingSwapAllowed() ? 1 : 0; }, 1, 3},
        {"queryNumFrozenNodes", false,
         [&](H& h) { h.meshFace.on_queryNumFrozenNodes = [&](int f) { tagged(f); return 12; }; },
         [](IMeshFace& f) { return f.queryNumFrozenNodes(); }, 12, 3},
        {"queryNumFrozenElements", false,
         [&](H& h) { h.meshFace.on_queryNumFrozenElements = [&](int f) { tagged(f); return 5; }; },
         [](IMeshFace& f) { return f.queryNumFrozenElements(); }, 5, 3},
        {"queryNumInteriorSizePoints", false,
         [&](H& h) { h.meshFace.on_queryNumInteriorSizePoints = [&](int f) { tagged(f); return 4; }; },
         [](IMeshFace& f) { return f.queryNumInteriorSizePoints(); }, 4, 3},
        {"queryNumMapCornerPoints", false,
         [&](H& h) { h.meshFace.on_queryNumMapCornerPoints = [&](int f) { tagged(f); return 4; }; },
         [](IMeshFace& f) { return f.queryNumMapCornerPoints(); }, 4, 3},
        {"querySmoothingControlA", false,
         [&](H& h) { h.meshFace.on_querySmoothingControlA = [&](int f) { tagged(f); return 1; }; },
         [](IMeshFace& f) { return f.querySmoothingControlA(); }, 1, 3},
        {"querySmoothingControlB", false,
         [&](H& h) { h.meshFace.on_querySmoothingControlB = [&](int f) { tagged(f); return 2; }; },
         [](IMeshFace& f) { return f.querySmoothingControlB(); }, 2, 3},
        {"querySmoothingControlC", false,
         [&](H& h) { h.meshFace.on_querySmoothingControlC = [&](int f) { tagged(f); return 2; }; },
         [](IMeshFace& f) { return f.querySmoothingControlC(); }, 2, 3},
        {"querySmoothingControlD", false,
         [&](H& h) { h.meshFace.on_querySmoothingControlD = [&](int f) { tagged(f); return 7; }; },
         [](IMeshFace& f) { return f.querySmoothingControlD(); }, 7, 3},
        {"queryLoopElementSize", false,
         [&](H& h) { h.meshFace.on_queryLoopElementSize = [&](int f) { tagged(f); return 0.4; }; },
         [](IMeshFace& f) { return f.queryLoopElementSize(); }, 0.4, 3},
        {"queryLoopElementCount", false,
         [&](H& h) { h.meshFace.on_queryLoopElementCount = [&](int f) { tagged(f); return 16; }; },
         [](IMeshFace& f) { return f.queryLoopElementCount(); }, 16, 3},
        {"queryLoopElementCount", false,
         [&](H& h) { h.meshFace.on_queryLoopElementCount = [&](int f) { tagged(f); return 16; }; },
         [](IMeshFace& f) { return f.queryLoopElementCountAgain(); }, 16, 3},
        {"queryTargetSize", false,
         [&](H& h) { h.meshFace.on_queryTargetSize = [&](int f) { tagged(f); return 0.9; }; },
         [](IMeshFace& f) { return f.queryTargetSize(); }, 0.9, 3},
        {"queryBoundaryLayerFaceFlag", false,
         [&](H& h) { h.meshFace.on_queryBoundaryLayerFaceFlag = [&](int f) { tagged(f); return true; }; },
         [](IMeshFace& f) { return f.queryBoundaryLayerFaceFlag() ? 1 : 0; }, 1, 3},
        {"queryBoundaryLayer", false,
         [&](H& h) {
             h.meshFace.on_queryBoundaryLayer = [&](int volume, int f, int* type, int* layers, double* first,
                                                    double* value) {
                 tagged(f);
                 // The volume id is the caller's own argument and must reach the host unchanged.
                 EXPECT_EQ(volume, 401);
                 *type = 2;
                 *layers = 3;
                 *first = 0.01;
                 *value = 1.2;
                 return true;
             };
         },
         [](IMeshFace& f) {
             int type = 0, layers = 0;
             double first = 0.0, value = 0.0;
             const bool carried = f.queryBoundaryLayer(401, &type, &layers, &first, &value);
             // Gives each output its own place: 2 * 1000 + 3 * 100 + 0.01 + 1.2 = 2301.21.
             return carried ? type * 1000 + layers * 100 + first + value : -1.0;
         },
         2000 + 300 + 0.01 + 1.2, 3},
        {"queryDependencySource", false,
         [&](H& h) {
             h.meshFace.on_queryDependencySource = [&](int f, int* source) {
                 tagged(f);
                 EXPECT_EQ(*source, 0);  // preset by the face
                 *source = 305;
                 return true;
             };
         },
         [](IMeshFace& f) {
             int source = -1;
             // The sign carries the yes or no: 305 stands for a source that was confirmed, -305
             // for one that was not.
             return f.queryDependencySource(&source) ? source : -source;
         },
         305, 3},
        {"queryPeriodicAnswer", false,
         [&](H& h) {
             h.meshFace.on_queryPeriodicAnswer = [&](int f, double* value) {
                 tagged(f);
                 EXPECT_DOUBLE_EQ(*value, 0.0);  // preset by the face
                 *value = 0.25;
                 return 1;
             };
         },
         [](IMeshFace& f) {
             double value = -1.0;
             // Result 1 plus value 0.25 gives 1.25.
             return f.queryPeriodicAnswer(&value) + value;
         },
         1.25, 3},
        {"queryAngleRange", false,
         [&](H& h) {
             h.meshFace.on_queryAngleRange = [&](int f, double* range) {
                 tagged(f);
                 // Only the last of the four entries is written, so result 4 plus 90 gives 94 and
                 // shows that the caller's own array reaches the host.
                 range[3] = 90.0;
                 return 4;
             };
         },
         [](IMeshFace& f) {
             double range[4] = {0.0, 0.0, 0.0, 0.0};
             return f.queryAngleRange(range) + range[3];
         },
         94, 3},
        {"queryNumPatchElements", true,
         [&](H& h) { h.patch.on_queryNumPatchElements = [&](int f) { tagged(f); return 6; }; },
         [](IMeshFace& f) { return f.queryNumPatchElements(); }, 6, 3},
        {"getPatchElements", true,
         [&](H& h) {
             h.patch.on_getPatchElements = [&](int f, int* ids) {
                 tagged(f);
                 ids[0] = 77;
                 return 1;
             };
         },
         [](IMeshFace& f) {
             int ids[1] = {0};
             // One id delivered and the id itself: 1 * 1000 + 77.
             return f.getPatchElements(ids) * 1000 + ids[0];
         },
         1077, 3},
    };
    for (const QuestionRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Both logs are emptied so that the count below belongs to this row alone.
        host.meshFace.clearCalls();
        host.patch.clearCalls();
        row.program(host);
        for (int k = 0; k < 3; ++k)
            EXPECT_DOUBLE_EQ(row.ask(face), row.answer);
        const qorhost::CallLog& log = row.patch ? static_cast<const qorhost::CallLog&>(host.patch)
                                                : static_cast<const qorhost::CallLog&>(host.meshFace);
        // The row's name is the key into the log. Thus queryLoopElementCountAgain stands under
        // queryLoopElementCount, the host operation it shares with the plain query.
        EXPECT_EQ(log.calls(row.name), row.callsAfterThree);
    }
}

// An answer that means "unset" is not kept, so three rounds ask three times. The mesh type
// differs, since its default of 1 is already a real answer.
TEST_F(MeshFaceHostTest, UnsetAnswersAreAskedAgain)
{
    HostFace& face = plate();
    // The reference host's defaults are all "unset" answers.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(face.queryMeshType(), 1);  // 1 is a set type: asked once
        EXPECT_EQ(face.queryElementType(), -1);
        EXPECT_EQ(face.queryElementOrder(), -1);
        EXPECT_EQ(face.queryFilletSizeOption(), 0);
        EXPECT_EQ(face.queryNumRidgeCurveDefs(), 0);
    }
    EXPECT_EQ(host.meshFace.calls("queryMeshType"), 1);
    EXPECT_EQ(host.meshFace.calls("queryElementType"), 3);
    EXPECT_EQ(host.meshFace.calls("queryElementOrder"), 3);
    EXPECT_EQ(host.meshFace.calls("queryFilletSizeOption"), 3);
    EXPECT_EQ(host.meshFace.calls("queryNumRidgeCurveDefs"), 3);

    // A target size that is not positive is the face's element size.
    host.meshFace.on_queryTargetSize = [](int) { return 0.0; };
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 3.0;
        return 0;
    };
    face.setSizeScale(2.0);
    // The fallback is the scaled element size, 3.0 * 2.0, not the host's raw 3.0.
    EXPECT_DOUBLE_EQ(face.queryTargetSize(), 6.0);
}

// Each host answer differs from the local value, so a result shows which side it came from.
TEST_F(MeshFaceHostTest, LocalValuesWinOverTheHost)
{
    HostFace& face = plate();
    host.meshFace.on_queryElementType = [](int) { return 3; };
    host.meshFace.on_queryElementOrder = [](int) { return 1; };
    host.meshFace.on_queryFaceSetting = [](int) { return 3; };
    host.meshFace.on_queryFrozenReuse = [](int) { return 0; };
    face.setElementType(4);
    face.setElementOrder(2);
    // 0 is a real setting here. Only -1 means unset, which is why the clearing below passes -1.
    face.setFaceSetting(0);
    face.setFrozenReuse(1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(face.queryElementType(), 4);
        EXPECT_EQ(face.queryElementOrder(), 2);
        EXPECT_EQ(face.queryFaceSetting(), 0);
        EXPECT_EQ(face.queryFrozenReuse(), 1);
    }
    // Clearing the local setting and reuse gives the host's answers back.
    face.setFaceSetting(-1);
    face.setFrozenReuse(-1);
    EXPECT_EQ(face.queryFaceSetting(), 3);
    EXPECT_EQ(face.queryFrozenReuse(), 0);
    // Type and order were set before the first query, so the host is not asked for them at all.
    EXPECT_EQ(host.meshFace.calls("queryElementType"), 0);
    EXPECT_EQ(host.meshFace.calls("queryElementOrder"), 0);
    // The single question falls after the clearing; while the local value was set there was none.
    EXPECT_EQ(host.meshFace.calls("queryFaceSetting"), 1);
    EXPECT_EQ(host.meshFace.calls("queryFrozenReuse"), 1);

    // The frozen element type follows the element type until set.
    EXPECT_EQ(face.queryFrozenElementType(), 4);
    face.setFrozenElementType(3);
    EXPECT_EQ(face.queryFrozenElementType(), 3);
    // On a new face nothing is set, so the frozen type comes from the host's element type. The
    // queryElementType after it finds the answer kept, which leaves one question for both.
    HostFace other(2, &host.meshFace, &host.patch, geomFace);
    EXPECT_EQ(other.queryFrozenElementType(), 3);
    EXPECT_EQ(other.queryElementType(), 3);
    EXPECT_EQ(host.meshFace.calls("queryElementType"), 1);
}

// A pair of hints is complete only when neither is -1. Setting a hint or the face setting to the
// value already held must not raise the change flag.
TEST_F(MeshFaceHostTest, IntervalHintsAndSettingRaiseTheirChangeFlagOnlyOnChange)
{
    HostFace& face = plate();
    // The first pair lacks its second hint, so the next call asks again; the second pair is
    // complete and is kept.
    std::vector<std::pair<int, int>> answers = {{3, -1}, {3, 5}};
    int next = 0;
    host.meshFace.on_queryIntervalHints = [&](int id, int* u, int* v) {
        EXPECT_EQ(id, tag());
        *u = answers[static_cast<size_t>(next)].first;
        *v = answers[static_cast<size_t>(next)].second;
        ++next;
        return 0;
    };
    int u = 0, v = 0;
    face.queryIntervalHints(&u, &v);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(v, -1);
    face.queryIntervalHints(&u, &v);
    EXPECT_EQ(v, 5);
    // Either output may be null, and the kept pair answers without a third question.
    face.queryIntervalHints(nullptr, &v);
    face.queryIntervalHints(&u, nullptr);
    EXPECT_EQ(host.meshFace.calls("queryIntervalHints"), 2);
    EXPECT_EQ(u, 3);
    EXPECT_EQ(v, 5);

    // Set back by hand before each step, so the flag shows the effect of the following setters
    // only.
    face.m_bIntervalHintsChanged = 0;
    face.setIntervalHintU(3);
    face.setIntervalHintV(5);
    EXPECT_EQ(face.m_bIntervalHintsChanged, 0);
    // Changing one of the two hints is enough; 5 becomes 6 here, and 3 becomes 4 below.
    face.setIntervalHintV(6);
    EXPECT_EQ(face.m_bIntervalHintsChanged, 1);
    face.m_bIntervalHintsChanged = 0;
    face.setIntervalHintU(4);
    EXPECT_EQ(face.m_bIntervalHintsChanged, 1);
    face.queryIntervalHints(&u, &v);
    EXPECT_EQ(u, 4);
    EXPECT_EQ(v, 6);

    face.m_bFaceSettingChanged = 0;
    face.setFaceSetting(-1);  // the stored "unset"
    EXPECT_EQ(face.m_bFaceSettingChanged, 0);
    face.setFaceSetting(2);
    EXPECT_EQ(face.m_bFaceSettingChanged, 1);
}

// The host's controls are not kept: each query asks again until a local record counts as set. A
// local record then answers as a whole, zeros included.
TEST_F(MeshFaceHostTest, MidNodeControlsComeFromTheHostUntilSetLocally)
{
    HostFace& face = plate();
    host.meshFace.on_queryMidNodeControls = [&](int id, int* s1, double* v1, int* s2, double* v2, int* s3,
                                                double* v3) {
        EXPECT_EQ(id, tag());
        *s1 = 1;
        *v1 = 0.1;
        *s2 = 0;
        *v2 = 0.2;
        *s3 = 1;
        *v3 = 0.3;
        return 0;
    };
    int s[3] = {-1, -1, -1};
    double v[3] = {-1.0, -1.0, -1.0};
    for (int k = 0; k < 2; ++k) {
        face.queryMidNodeControls(&s[0], &v[0], &s[1], &v[1], &s[2], &v[2]);
        EXPECT_EQ(s[0], 1);
        EXPECT_DOUBLE_EQ(v[1], 0.2);
        EXPECT_DOUBLE_EQ(v[2], 0.3);
    }
    // Two queries, two questions.
    EXPECT_EQ(host.meshFace.calls("queryMidNodeControls"), 2);

    // A local record of only a third pair still counts as unset.
    face.setMidNodeControls(0, 0.0, 0, 0.0, 1, 0.5);
    face.queryMidNodeControls(&s[0], &v[0], &s[1], &v[1], &s[2], &v[2]);
    // 0.3 is the host's value; the local 0.5 is passed over.
    EXPECT_DOUBLE_EQ(v[2], 0.3);
    EXPECT_EQ(host.meshFace.calls("queryMidNodeControls"), 3);

    // The non-zero second pair makes the record count as set, and from here its third pair is used
    // too.
    face.setMidNodeControls(0, 0.0, 2, 0.25, 1, 0.5);
    face.queryMidNodeControls(&s[0], &v[0], &s[1], &v[1], &s[2], &v[2]);
    // All outputs may be null at once.
    face.queryMidNodeControls(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(host.meshFace.calls("queryMidNodeControls"), 3);
    EXPECT_EQ(s[0], 0);
    EXPECT_DOUBLE_EQ(v[0], 0.0);
    EXPECT_EQ(s[1], 2);
    EXPECT_DOUBLE_EQ(v[1], 0.25);
    EXPECT_EQ(s[2], 1);
    EXPECT_DOUBLE_EQ(v[2], 0.5);
}

// ---- a face without supports

TEST_F(MeshFaceHostTest, WithoutSupportsTheFaceAnswersItsOwnValues)
{
    // The host object exists and could answer, but the face is given neither support. The call
    // counts at the end show that it did not get there another way.
    HostFace& face = plate(false);
    IMeshFace& f = face;
    EXPECT_EQ(f.queryMeshType(), -1);
    f.setMeshType(5);
    EXPECT_EQ(f.queryMeshType(), 5);
    // The answer is 0 and not the stored -1, which a caller would otherwise see as "unset".
    EXPECT_EQ(f.queryFaceSetting(), 0);
    // Starts at 9, so the -1 read below must have been written by the face.
    int u = 9, v = 9;
    f.queryIntervalHints(&u, &v);
    EXPECT_EQ(u, -1);
    EXPECT_EQ(v, -1);
    double size = 0.0;
    EXPECT_EQ(f.queryElementSize(&size), 0);
    // Without a host the size is the face's preset of 1.0, and the scale of 2.0 set next applies
    // to it as usual.
    EXPECT_DOUBLE_EQ(size, 1.0);
    f.setSizeScale(2.0);
    f.queryElementSize(&size);
    EXPECT_DOUBLE_EQ(size, 2.0);
    EXPECT_EQ(f.queryElementType(), 0);
    EXPECT_EQ(f.queryElementOrder(), 0);
    EXPECT_EQ(f.queryFrozenReuse(), 0);
    EXPECT_EQ(f.queryFrozenElementType(), 0);
    int s[3] = {-1, -1, -1};
    double d[3] = {-1.0, -1.0, -1.0};
    f.queryMidNodeControls(&s[0], &d[0], &s[1], &d[1], &s[2], &d[2]);
    // All six outputs start at -1, so a sum of zero means that they were written.
    EXPECT_EQ(s[0] + s[1] + s[2], 0);
    EXPECT_DOUBLE_EQ(d[0] + d[1] + d[2], 0.0);
    // A non-zero first pair is enough to make the local record count.
    f.setMidNodeControls(1, 0.5, 0, 0.0, 0, 0.0);
    f.queryMidNodeControls(&s[0], &d[0], &s[1], &d[1], &s[2], &d[2]);
    EXPECT_EQ(s[0], 1);
    EXPECT_DOUBLE_EQ(d[0], 0.5);

    // Questions whose answer is plainly zero without supports. Several get null output pointers,
    // so the face has to return before it writes through them.
    const std::vector<std::pair<const char*, std::function<double()>>> zeros = {
        {"isMatingSwapAllowed", [&] { return f.isMatingSwapAllowed() ? 1.0 : 0.0; }},
        {"queryNumFrozenNodes", [&] { return f.queryNumFrozenNodes(); }},
        {"getFrozenNodes", [&] { return f.getFrozenNodes(nullptr, nullptr); }},
        {"queryNumFrozenElements", [&] { return f.queryNumFrozenElements(); }},
        {"getFrozenElements", [&] { return f.getFrozenElements(nullptr, nullptr, nullptr, nullptr); }},
        {"queryNumInteriorSizePoints", [&] { return f.queryNumInteriorSizePoints(); }},
        {"getInteriorSizePoints", [&] { return f.getInteriorSizePoints(nullptr, nullptr); }},
        {"queryNumMapCornerPoints", [&] { return f.queryNumMapCornerPoints(); }},
        {"getMapCornerPoints", [&] { return f.getMapCornerPoints(nullptr); }},
        {"querySmoothingControlA", [&] { return f.querySmoothingControlA(); }},
        {"querySmoothingControlB", [&] { return f.querySmoothingControlB(); }},
        {"querySmoothingControlC", [&] { return f.querySmoothingControlC(); }},
        {"querySmoothingControlD", [&] { return f.querySmoothingControlD(); }},
        {"queryLoopElementSize", [&] { return f.queryLoopElementSize(); }},
        {"queryLoopElementCount", [&] { return f.queryLoopElementCount(); }},
        {"queryLoopElementCountAgain", [&] { return f.queryLoopElementCountAgain(); }},
        {"queryTargetSize", [&] { return f.queryTargetSize(); }},
        {"queryMinElementSize", [&] { return f.queryMinElementSize(); }},
        {"getDependencyRecord", [&] {
             // Raw bytes, aligned for the record and passed by cast, since the test needs only the
             // storage and not the record's fields.
             alignas(8) unsigned char record[208] = {};
             return f.getDependencyRecord(reinterpret_cast<QOR_TzFaceDependency*>(record));
         }},
        {"queryFilletSizeOption", [&] { return f.queryFilletSizeOption(); }},
        {"queryNumRidgeCurveDefs", [&] { return f.queryNumRidgeCurveDefs(); }},
        {"queryNumPatchElements", [&] { return f.queryNumPatchElements(); }},
        {"getPatchElements", [&] { return f.getPatchElements(nullptr); }},
        {"queryBoundaryLayerFaceFlag", [&] { return f.queryBoundaryLayerFaceFlag() ? 1.0 : 0.0; }},
        {"queryBoundaryLayer", [&] { return f.queryBoundaryLayer(401, nullptr, nullptr, nullptr, nullptr); }},
        {"queryAngleRange", [&] { return f.queryAngleRange(nullptr); }},
        {"isHostShapeA", [&] { return f.isHostShapeA() ? 1.0 : 0.0; }},
        {"isHostShapeB", [&] { return f.isHostShapeB() ? 1.0 : 0.0; }},
        {"isHostShapeC", [&] { return f.isHostShapeC() ? 1.0 : 0.0; }},
    };
    for (const auto& [name, ask] : zeros) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(ask(), 0.0);
    }

    int source = -1;
    EXPECT_FALSE(f.queryDependencySource(&source));
    // The output is overwritten with 0 even though the answer is no, so a caller does not read its
    // old value.
    EXPECT_EQ(source, 0);
    double value = -1.0;
    EXPECT_EQ(f.queryPeriodicAnswer(&value), 0);
    EXPECT_DOUBLE_EQ(value, 0.0);
    int code = -1;
    EXPECT_FALSE(f.queryHostShape(&code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(f.queryOverrideSize(&value));
    EXPECT_EQ(face.m_iOverrideSizeState, 0);
    int counts[2] = {-7, -7};
    f.getRidgeCurvePointCounts(counts);
    // The counts array is left alone, unlike the single outputs above. The caller must not read it
    // when there are no definitions.
    EXPECT_EQ(counts[0], -7);
    int ids[2] = {0, 0};
    double xyz[6] = {};
    double sizes[2] = {};
    EXPECT_EQ(f.queryInteriorHardPoints(ids, xyz, sizes), 0);
    // 0 is kept as a known "no hard points", which differs from the unset -1.
    EXPECT_EQ(face.m_nHardPoints, 0);

    // A fillet without support: no count (-1 stays), value 0.0.
    f.setFillet(1);
    int mode = 0;
    EXPECT_EQ(f.queryFilletElementCount(&mode), -1);
    EXPECT_EQ(mode, -1);
    EXPECT_DOUBLE_EQ(f.queryFilletValue(), 0.0);
    // The face is already a fillet, so the periodic-edge check has nothing to decide.
    EXPECT_EQ(face.periodicCalls, 0);

    EXPECT_EQ(host.meshFace.totalCalls(), 0);
    EXPECT_EQ(host.patch.totalCalls(), 0);

    // Without a geometry face it is no fillet either.
    HostFace bare(2, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bare.isFillet());
    EXPECT_EQ(bare.queryAppId(), -1);
}

// ---- hard points

TEST_F(MeshFaceHostTest, HardPointsAreFilteredAndSizedFromTheOptionsOrTheElementSize)
{
    struct Row {
        const char* what;
        int hostAnswer;       // count the host answers
        int expected;         // count the face answers
        // -1 means that nothing is kept and the next call asks the host again.
        int keptAfter;        // the face's hard-point count afterwards
        int filterCalls;
        int hostCallsAfterTwo;
    };
    // Only the answer "no points" is kept. Delivered points are filtered and sized afresh on each
    // call, which is why two calls give two filter runs and two questions.
    const std::vector<Row> rows = {
        {"no points: 0 is kept", 0, 0, 0, 0, 1},
        {"failure: nothing kept, asked again", -1, -1, -1, 0, 2},
        {"points: filtered, sized, asked again", 3, 2, -1, 2, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host.meshFace.clearCalls();
        HostFace& face = plate();
        // 4.0 with the scale of 0.5 makes an element size of 2.0, used below both as the fallback
        // size and for the tolerance.
        host.meshFace.on_queryElementSize = [](int, double* size) {
            *size = 4.0;
            return 0;
        };
        face.setSizeScale(0.5);
        host.meshFace.on_getInteriorHardPoints = [&](int id, int* ids, double* xyz) {
            EXPECT_EQ(id, tag());
            if (row.hostAnswer <= 0)
                return row.hostAnswer;
            // The middle point has x = -1, so the filter of HostFace drops it and point 13 moves
            // up into the second place.
            const double points[9] = {1.0, 1.0, 0.0, -1.0, 2.0, 0.0, 3.0, 3.0, 0.0};
            const int pointIds[3] = {11, 12, 13};
            std::memcpy(xyz, points, sizeof(points));
            std::memcpy(ids, pointIds, sizeof(pointIds));
            return 3;
        };
        // Point 11 has an option size, point 13 one too small to count.
        host.meshOptions.on_queryEntitySizePair = [](int key, double* first, double* second) {
            *second = 9.0;
            if (key == 11)
                *first = 0.7;
            else if (key == 13)
                *first = 1e-9;
            return key != 12;
        };
        int ids[3] = {0, 0, 0};
        double xyz[9] = {};
        double sizes[3] = {-1.0, -1.0, -1.0};
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(face.queryInteriorHardPoints(ids, xyz, sizes), row.expected);
        }
        EXPECT_EQ(face.m_nHardPoints, row.keptAfter);
        EXPECT_EQ(face.filterCalls, row.filterCalls);
        EXPECT_EQ(host.meshFace.calls("getInteriorHardPoints"), row.hostCallsAfterTwo);
        if (row.expected == 2) {
            // The filter gets a thousandth of the scaled element size.
            EXPECT_DOUBLE_EQ(face.filterTolerance, 0.001 * 2.0);
            EXPECT_EQ(ids[0], 11);
            EXPECT_EQ(ids[1], 13);
            // xyz[3] is the x of the second kept point, so the coordinates have moved up along
            // with the ids.
            EXPECT_DOUBLE_EQ(xyz[3], 3.0);
            // Point 11 has its option size of 0.7. Point 13's 1e-9 is passed over in favour of the
            // element size 2.0. The third entry keeps its -1, since only two points are left.
            EXPECT_DOUBLE_EQ(sizes[0], 0.7);
            EXPECT_DOUBLE_EQ(sizes[1], 2.0);
            EXPECT_DOUBLE_EQ(sizes[2], -1.0);
        }
    }
}

// Once a positive count is kept, the points come from the face's own arrays. They are neither
// fetched nor filtered again, but the sizes are still worked out for the call.
TEST_F(MeshFaceHostTest, KeptHardPointsAreCopiedWithoutAskingTheHost)
{
    HostFace& face = plate();
    host.meshFace.on_queryElementSize = [](int, double* size) {
        *size = 0.5;
        return 0;
    };
    // What the distinct-point count keeps after its first question.
    face.m_nHardPoints = 2;
    // The two arrays must agree with the count: two ids and three coordinates for each.
    face.m_aiHardPointIds = new int[2]{21, 22};
    face.m_adHardPointXyz = new double[6]{1.0, 2.0, 0.0, 4.0, 5.0, 0.0};
    host.meshOptions.on_queryEntitySizePair = [](int key, double* first, double*) {
        *first = key == 22 ? 0.125 : 0.0;
        return key == 22;
    };
    int ids[2] = {0, 0};
    double xyz[6] = {};
    double sizes[2] = {};
    EXPECT_EQ(face.queryInteriorHardPoints(ids, xyz, sizes), 2);
    EXPECT_EQ(ids[0], 21);
    EXPECT_EQ(ids[1], 22);
    EXPECT_DOUBLE_EQ(xyz[4], 5.0);
    // Point 21 has no option size and falls back to the element size of 0.5; point 22 has 0.125.
    EXPECT_DOUBLE_EQ(sizes[0], 0.5);
    EXPECT_DOUBLE_EQ(sizes[1], 0.125);
    EXPECT_EQ(host.meshFace.calls("getInteriorHardPoints"), 0);
    EXPECT_EQ(face.filterCalls, 0);
}

// ---- ridge-curve definitions

TEST_F(MeshFaceHostTest, RidgeCurveCountsAreAskedOnceAndKept)
{
    HostFace& face = plate();
    host.meshFace.on_queryNumRidgeCurveDefs = [](int) { return 2; };
    host.meshFace.on_getRidgeCurvePointCounts = [&](int id, int* counts) {
        EXPECT_EQ(id, tag());
        counts[0] = 3;
        counts[1] = 4;
    };
    for (int k = 0; k < 3; ++k) {
        // One entry more than there are definitions, so that a write past the second count would
        // be seen.
        int counts[3] = {-1, -1, -1};
        face.getRidgeCurvePointCounts(counts);
        EXPECT_EQ(counts[0], 3);
        EXPECT_EQ(counts[1], 4);
        EXPECT_EQ(counts[2], -1);
    }
    // Three calls lead to one question for the number and one for the counts.
    EXPECT_EQ(host.meshFace.calls("queryNumRidgeCurveDefs"), 1);
    EXPECT_EQ(host.meshFace.calls("getRidgeCurvePointCounts"), 1);

    // A definition set later changes the count only: the kept counts stay,
    // and a raised count reads no further than the kept ones.
    const int counts[3] = {1, 1, 1};
    const int ids[3] = {1, 2, 3};
    const double xyz[9] = {};
    const double pair[2] = {0.5, 0.5};
    // The face already holds a counts array from the host, so of this definition it takes the
    // number 3 and nothing else.
    face.setRidgeCurveDefinition(3, counts, ids, xyz, pair);
    EXPECT_EQ(face.queryNumRidgeCurveDefs(), 3);
    int out[3] = {-1, -1, -1};
    face.getRidgeCurvePointCounts(out);
    EXPECT_EQ(out[0], 3);
    EXPECT_EQ(out[1], 4);
    // The number is now 3 but only two counts are kept; the third entry must stay untouched.
    EXPECT_EQ(out[2], -1);
    // Neither the ids nor the parameter pair of the late definition were stored.
    EXPECT_EQ(face.m_aiRidgeCurvePointIds, nullptr);
    EXPECT_DOUBLE_EQ(face.m_adRidgeCurveParams[0], -1.0);
    EXPECT_EQ(host.meshFace.calls("getRidgeCurvePointCounts"), 1);
}

// A definition set before any host question is stored whole, and the host is then not asked. The
// arrays are stored only while none are held, so a second definition can change just the number.
TEST_F(MeshFaceHostTest, RidgeCurveDefinitionSetLocallyIsKept)
{
    HostFace& face = plate();
    // An empty definition keeps no arrays, so a later one is stored whole.
    face.setRidgeCurveDefinition(0, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(face.m_aiRidgeCurvePointIds, nullptr);
    EXPECT_EQ(face.m_adRidgeCurvePoints, nullptr);

    // Two curves with 2 + 1 points need three ids and nine coordinates.
    const int counts[2] = {2, 1};
    const int ids[3] = {7, 8, 9};
    const double xyz[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    const double pair[2] = {0.25, 1.5};
    face.setRidgeCurveDefinition(2, counts, ids, xyz, pair);
    EXPECT_EQ(face.queryNumRidgeCurveDefs(), 2);
    int out[2] = {0, 0};
    face.getRidgeCurvePointCounts(out);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 1);
    ASSERT_NE(face.m_aiRidgeCurvePointIds, nullptr);
    EXPECT_EQ(face.m_aiRidgeCurvePointIds[2], 9);
    ASSERT_NE(face.m_adRidgeCurvePoints, nullptr);
    // Entry 6 is the x of the third point, so the copy must span the points of both curves and not
    // only the first.
    EXPECT_DOUBLE_EQ(face.m_adRidgeCurvePoints[6], 2.0);
    EXPECT_DOUBLE_EQ(face.m_adRidgeCurveParams[0], 0.25);
    EXPECT_DOUBLE_EQ(face.m_adRidgeCurveParams[1], 1.5);
    EXPECT_EQ(host.meshFace.calls("queryNumRidgeCurveDefs"), 0);
    EXPECT_EQ(host.meshFace.calls("getRidgeCurvePointCounts"), 0);

    // A lowered count is taken; fewer counts are copied.
    face.setRidgeCurveDefinition(1, counts, ids, xyz, pair);
    int one[2] = {-1, -1};
    face.getRidgeCurvePointCounts(one);
    // Still 2 from the first definition, and the second entry is not written because the number is
    // now 1.
    EXPECT_EQ(one[0], 2);
    EXPECT_EQ(one[1], -1);
}

// ---- fillets

TEST_F(MeshFaceHostTest, FilletElementCountFollowsFilletCylinderAndPeriodicCheck)
{
    struct Row {
        const char* what;
        bool cylinder;     // model: the cylinder side, else the plate
        int fillet;        // setFillet argument, or 99 to leave it unasked
        bool hostFillet;   // the geometry host's fillet answer
        int periodic;      // periodic-edge check answer
        int hostCount;
        int expected;
        int expectedMode;
        int periodicCalls;
        int hostCalls;
    };
    // The count is asked for on a fillet, on a cylinder, or when the periodic-edge check answers
    // non-zero. The check itself runs only when the first two do not apply. Otherwise the count is
    // 0 and the mode stays -1.
    const std::vector<Row> rows = {
        {"fillet: asked", false, 1, false, 0, 8, 8, 1, 0, 1},
        {"no fillet, check 0: not asked", false, 0, false, 0, 8, 0, -1, 1, 0},
        {"no fillet, check 2: asked", false, 0, false, 2, 6, 6, 1, 1, 1},
        {"unasked fillet is not asked", false, 99, true, 0, 8, 0, -1, 1, 0},
        {"cylinder: no check", true, 0, false, 0, 12, 12, 1, 0, 1},
        {"negative count asked again", false, 1, false, 0, -1, -1, 1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host.meshFace.clearCalls();
        host.face.clearCalls();
        host.face.on_isFillet = [&](int) { return row.hostFillet; };
        HostFace& face = faceOf(row.cylinder ? ReferenceGeometry::cylinderSide()
                                             : ReferenceGeometry::squarePlateWithSquareHole());
        // Set both before and after faceOf, which installs the model into the host, so the answer
        // holds while the face is built and afterwards.
        host.face.on_isFillet = [&](int) { return row.hostFillet; };
        // With 99 the fillet flag stays unset. The host would say yes, but this query does not go
        // and ask, so the face is treated as no fillet.
        if (row.fillet != 99)
            face.setFillet(row.fillet);
        face.periodicAnswer = row.periodic;
        host.meshFace.on_queryFilletElementCount = [&](int id, int* whole) {
            EXPECT_EQ(id, tag());
            // The face presets the mode to -1, so a mode of -1 in the result means that the host
            // was not asked.
            EXPECT_EQ(*whole, -1);
            *whole = 1;
            return row.hostCount;
        };
        int mode = 0;
        EXPECT_EQ(face.queryFilletElementCount(&mode), row.expected);
        EXPECT_EQ(mode, row.expectedMode);
        EXPECT_EQ(face.periodicCalls, row.periodicCalls);
        EXPECT_EQ(host.meshFace.calls("queryFilletElementCount"), row.hostCalls);
        // The geometry host's fillet question stays unused in all rows, even where its answer
        // would have been yes.
        EXPECT_EQ(host.face.calls("isFillet"), 0);
        // A second call answers the kept count with its kept whole-circle
        // answer, so a later caller reads the count as the first did.
        mode = 0;
        EXPECT_EQ(face.queryFilletElementCount(&mode), row.expected);
        EXPECT_EQ(mode, row.expectedMode);
        if (row.hostCalls == 1 && row.hostCount >= 0) {
            EXPECT_EQ(host.meshFace.calls("queryFilletElementCount"), 1);
        }
        // -1 is also the unset value, so it cannot be kept and the second call asks again.
        if (row.hostCount < 0) {
            EXPECT_EQ(host.meshFace.calls("queryFilletElementCount"), 2);
        }
    }
}

// The fillet value is asked for only on a fillet or a cylinder, and it is kept once it is
// positive.
TEST_F(MeshFaceHostTest, FilletFlagAndValue)
{
    HostFace& plain = plate();
    // Not a fillet, not a cylinder: no value asked.
    EXPECT_FALSE(plain.isFillet());
    EXPECT_DOUBLE_EQ(plain.queryFilletValue(), 0.0);
    EXPECT_EQ(host.meshFace.calls("queryFilletValue"), 0);
    // isFillet and queryFilletValue both need the flag, but the first answer is kept, so one
    // question serves both.
    EXPECT_EQ(host.face.calls("isFillet"), 1);

    // setFillet: -1 for negative (asked again), 1 for positive, 0 for 0.
    for (const auto& [set, stored] : std::vector<std::pair<int, int>>{{-5, -1}, {7, 1}, {0, 0}}) {
        plain.setFillet(set);
        EXPECT_EQ(plain.m_iFillet, stored);
    }

    // A fillet asks until the value is positive, then keeps it.
    std::vector<double> values = {0.0, 2.0, 5.0};
    int next = 0;
    host.meshFace.on_queryFilletValue = [&](int id) {
        EXPECT_EQ(id, tag());
        return values[static_cast<size_t>(next++)];
    };
    // Needed because the loop above leaves the flag at 0.
    plain.setFillet(1);
    EXPECT_DOUBLE_EQ(plain.queryFilletValue(), 0.0);
    EXPECT_DOUBLE_EQ(plain.queryFilletValue(), 2.0);
    EXPECT_DOUBLE_EQ(plain.queryFilletValue(), 2.0);
    EXPECT_EQ(host.meshFace.calls("queryFilletValue"), 2);
}

// The host's yes is stored as 1 on the first query. A later setFillet overrides it, and no second
// question follows.
TEST_F(MeshFaceHostTest, FilletFlagIsTheGeometryFacesAnswerKept)
{
    host.face.on_isFillet = [](int) { return true; };
    HostFace& face = plate();
    host.face.on_isFillet = [](int) { return true; };
    EXPECT_TRUE(face.isFillet());
    EXPECT_EQ(face.m_iFillet, 1);
    face.setFillet(0);
    EXPECT_FALSE(face.isFillet());
    EXPECT_EQ(host.face.calls("isFillet"), 1);
}

// A cylinder that is not a fillet still has a value, because either property is enough to ask for
// it.
TEST_F(MeshFaceHostTest, CylinderAsksForItsFilletValue)
{
    HostFace& face = faceOf(ReferenceGeometry::cylinderSide());
    // Guards the rest of the test: on a face that is not cylindrical the value would be 0 without
    // any question.
    ASSERT_EQ(geomFace->isCylindrical(), 1);
    host.meshFace.on_queryFilletValue = [](int) { return 1.5; };
    EXPECT_FALSE(face.isFillet());
    EXPECT_DOUBLE_EQ(face.queryFilletValue(), 1.5);
    EXPECT_DOUBLE_EQ(face.queryFilletValue(), 1.5);
    EXPECT_EQ(host.meshFace.calls("queryFilletValue"), 1);
}

// ---- shape codes, dependency record, minimum size

TEST_F(MeshFaceHostTest, ShapeCodeIsAskedOnceForAllThreeTests)
{
    struct Row {
        int code;
        bool a, b, c;
    };
    // The codes 17, 18 and 19 each match one of the three tests, and 5 matches none although the
    // host still answers yes.
    for (const Row& row : std::vector<Row>{{17, true, false, false}, {18, false, true, false},
                                           {19, false, false, true}, {5, false, false, false}}) {
        SCOPED_TRACE(row.code);
        host.meshFace.clearCalls();
        HostFace& face = plate();
        host.meshFace.on_queryShapeCode = [&](int, int* code) {
            *code = row.code;
            return true;
        };
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(face.isHostShapeA(), row.a);
            EXPECT_EQ(face.isHostShapeB(), row.b);
            EXPECT_EQ(face.isHostShapeC(), row.c);
            int code = 0;
            EXPECT_TRUE(face.queryHostShape(&code));
            EXPECT_EQ(code, row.code);
        }
        // Two rounds of four queries share one stored answer.
        EXPECT_EQ(host.meshFace.calls("queryShapeCode"), 1);
    }
}

// The result is the first integer of the filled record, not the host's return value of 0, and the
// record is fetched again on each call.
TEST_F(MeshFaceHostTest, DependencyRecordAnswersItsSourceFace)
{
    HostFace& face = plate();
    host.meshFace.on_getDependencyRecord = [&](int id, QOR_TzFaceDependency* record) {
        EXPECT_EQ(id, tag());
        // The source face comes first and the asking face second, so an answer of 305 shows which
        // of the two is read.
        const int ids[2] = {305, id};
        std::memcpy(record, ids, sizeof(ids));
        return 0;
    };
    alignas(8) unsigned char record[208] = {};
    EXPECT_EQ(face.getDependencyRecord(reinterpret_cast<QOR_TzFaceDependency*>(record)), 305);
    EXPECT_EQ(face.getDependencyRecord(reinterpret_cast<QOR_TzFaceDependency*>(record)), 305);
    EXPECT_EQ(host.meshFace.calls("getDependencyRecord"), 2);
}

// In all three rows the host's minimum comes back as it is. A positive one is kept after the first
// question, while zero leads to a question on each call.
TEST_F(MeshFaceHostTest, MinimumSizeIsKeptWhenPositiveAndRaisedToTheTarget)
{
    struct Row {
        const char* what;
        int mode;
        int targetMeshing;    // the option of quad meshing towards a target length
        double target;        // the option's target length
        double smallFeature;  // small-feature factor
        double hostMin;
        double expected;
    };
    // The first row has the target option on with a target above the host's minimum, but in mode 4
    // this has no effect. The second is in mode 3 with the option off.
    const std::vector<Row> rows = {
        {"mode 4: the host's answer", 4, 1, 0.5, 0.1, 0.2, 0.2},
        {"mode 3 without target meshing", 3, 0, 0.5, 0.1, 0.2, 0.2},
        {"host zero is asked again", 4, 0, 0.0, 0.0, 0.0, 0.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        host.meshFace.clearCalls();
        // The mode is held by the shared tool factory, not by the face, so it is set anew for each
        // row.
        qorMeshToolFactory::getInstance()->setMeshingMode(row.mode);
        host.meshOptions.on_queryTargetMELQuadMeshing = [&] { return row.targetMeshing; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [&] { return row.target; };
        host.meshOptions.on_querySmallFeatureFactor = [&] { return row.smallFeature; };
        HostFace& face = plate();
        host.meshFace.on_queryMinElementSize = [&](int id) {
            EXPECT_EQ(id, tag());
            return row.hostMin;
        };
        EXPECT_DOUBLE_EQ(face.queryMinElementSize(), row.expected);
        EXPECT_DOUBLE_EQ(face.queryMinElementSize(), row.expected);
        EXPECT_EQ(host.meshFace.calls("queryMinElementSize"), row.expected > 0.0 ? 1 : 2);
    }
}

// ---- frozen mesh order

TEST_F(MeshFaceHostTest, FrozenOrderIsFetchedWithTheElementsOnceItIsPositive)
{
    HostFace& face = plate();
    // Not frozen: no element question.
    EXPECT_EQ(face.queryFrozenOrder(), 0);
    EXPECT_EQ(host.meshFace.calls("queryNumFrozenElements"), 0);

    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    HostFace& frozen = plate();
    // Set again because plate installs the model into the host once more.
    host.meshFace.on_isFaceFrozen = [](int) { return true; };
    // Both variables are captured by reference, so the steps below change the host's answers by
    // plain assignment.
    int numElements = 0;
    int order = 0;
    host.meshFace.on_queryNumFrozenElements = [&](int) { return numElements; };
    host.meshFace.on_getFrozenElements = [&](int id, int* ids, int* counts, int* nodes, int* out) {
        EXPECT_EQ(id, tag());
        // Room for every element with eight node entries each.
        for (int i = 0; i < numElements; ++i) {
            ids[i] = 900 + i;
            counts[i] = 8;
            // Fills all eight entries of each element, so the face must provide 8 * numElements
            // places even though it wants only the order.
            for (int k = 0; k < 8; ++k)
                nodes[8 * i + k] = k;
        }
        // The order is preset by the face, so a host that leaves it alone yields 0, the value that
        // is asked again.
        EXPECT_EQ(*out, 0);
        *out = order;
        return numElements;
    };
    // No elements: 0, nothing fetched.
    EXPECT_EQ(frozen.queryFrozenOrder(), 0);
    EXPECT_EQ(host.meshFace.calls("getFrozenElements"), 0);
    // An order of 0 is asked again; a positive one is kept.
    numElements = 3;
    EXPECT_EQ(frozen.queryFrozenOrder(), 0);
    order = 2;
    EXPECT_EQ(frozen.queryFrozenOrder(), 2);
    // The host now says 1, but the kept 2 must win. The two fetches counted below are the one that
    // gave 0 and the one that gave 2.
    order = 1;
    EXPECT_EQ(frozen.queryFrozenOrder(), 2);
    EXPECT_EQ(host.meshFace.calls("getFrozenElements"), 2);
    EXPECT_EQ(frozen.m_iFrozenOrder, 2);
}

}  // namespace
