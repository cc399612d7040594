// The seventeen callback-table adapters, table by table: every operation's
// answer without its callback, and every operation's forwarding to its entry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CFilledTables.h"
#include "CallbackTableRows.h"
#include "SM_alloc.h"
#include "qorServices.h"

using namespace adapters_test;
using TYX::CaeQor::MeshGeomSupportServices;

namespace {

// One adapter class and its rows.
struct TableCase {
    const char* pcName;
    size_t iTableSize;       // bytes of the C table
    size_t iEntries;         // entries the table holds
    void (*pfnAbsent)(bool bNullTable);
    void (*pfnPresent)();
};

template <class Adapter, class Iface, void (*Rows)(Iface&)>
void runAbsent(bool bNullTable)
{
    typename Adapter::TableType zTable{};
    Adapter* pzAdapter = Adapter::install(bNullTable ? nullptr : &zTable);
    ASSERT_NE(pzAdapter, nullptr);
    Rows(*pzAdapter);
    Adapter::uninstall();
}

template <class Adapter, class Iface, void (*Record)(typename Adapter::TableType&), void (*Rows)(Iface&)>
void runPresent()
{
    typename Adapter::TableType zTable{};
    Record(zTable);
    Adapter* pzAdapter = Adapter::install(&zTable);
    ASSERT_NE(pzAdapter, nullptr);
    Rows(*pzAdapter);
    Adapter::uninstall();
}

#define QOR_TABLE_CASE(Short, Iface, Count)                                                              \
    TableCase                                                                                              \
    {                                                                                                      \
        #Short, sizeof(QOR_Tz##Short##Table), Count,                                                     \
            &runAbsent<CQOR##Short, TYX::CaeQor::Iface, &checkAbsent##Short##Entries>,                      \
            &runPresent<CQOR##Short, TYX::CaeQor::Iface, &recordEvery##Short##Entry,                        \
                        &checkPresent##Short##Entries>                                                     \
    }

const TableCase kCases[] = {
    QOR_TABLE_CASE(VertexSupport, IVertexSupport, 2),
    QOR_TABLE_CASE(EdgeSupport, IEdgeSupport, 17),
    QOR_TABLE_CASE(FaceSupport, IFaceSupport, 27),
    QOR_TABLE_CASE(VolumeSupport, IVolumeSupport, 3),
    QOR_TABLE_CASE(MeshVertexSupport, IMeshVertexSupport, 3),
    QOR_TABLE_CASE(MeshEdgeSupport, IMeshEdgeSupport, 35),
    QOR_TABLE_CASE(MeshFaceSupport, IMeshFaceSupport, 49),
    QOR_TABLE_CASE(MeshVolumeSupport, IMeshVolumeSupport, 22),
    QOR_TABLE_CASE(PatchSupport, IPatchSupport, 6),
    QOR_TABLE_CASE(RepairVolumeSupport, IRepairVolumeSupport, 5),
    QOR_TABLE_CASE(MeshOptionsSupport, IMeshOptionsSupport, 70),
    QOR_TABLE_CASE(DebugSupport, IDebugSupport, 28),
    QOR_TABLE_CASE(ErrorSupport, IErrorHandler, 3),
    QOR_TABLE_CASE(AnalysisSupport, IAnalysisSupport, 12),
    QOR_TABLE_CASE(ElementSupport, IElementSupport, 6),
    QOR_TABLE_CASE(HybridMesherSupport, IHybridMesherSupport, 6),
    QOR_TABLE_CASE(BLOptionsSupport, IBLOptionsSupport, 8),
};

void PrintTo(const TableCase& zCase, std::ostream* pzOut) { *pzOut << zCase.pcName; }

class CallbackTable : public testing::TestWithParam<TableCase> {};

std::string caseName(const testing::TestParamInfo<TableCase>& zInfo) { return zInfo.param.pcName; }

}  // namespace

// Tables are laid out by position: one 8-byte entry after the other.
TEST_P(CallbackTable, HoldsItsEntriesByPosition)
{
    EXPECT_EQ(GetParam().iTableSize, 8 * GetParam().iEntries);
}

// An all-null table: every operation answers its fixed default, writes only
// the stated outputs, and calls nothing.
TEST_P(CallbackTable, AllNullTableGivesTheDefaults)
{
    GetParam().pfnAbsent(false);
}

// Without any table the adapter answers as if every entry were null.
TEST_P(CallbackTable, MissingTableGivesTheDefaults)
{
    GetParam().pfnAbsent(true);
}

// With every entry recording, each operation calls its own entry once with
// its arguments unchanged and answers the callback's result.
TEST_P(CallbackTable, EachOperationCallsItsEntry)
{
    GetParam().pfnPresent();
}

INSTANTIATE_TEST_SUITE_P(Adapters, CallbackTable, testing::ValuesIn(kCases), caseName);
