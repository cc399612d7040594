// Machinery of the table-driven adapter tests: sample arguments, a recorder
// that every table entry can point at, and the two checks run per operation
// (answer of an absent entry; forwarding to the right entry with the
// arguments unchanged).
#ifndef QOR_ADAPTERHARNESS_H
#define QOR_ADAPTERHARNESS_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <type_traits>
#include <vector>

namespace adapters_test {

// ---------------------------------------------------------------- recording

struct Call {
    int iSlot;
    std::vector<uint64_t> aArgs;
};

inline std::vector<Call>& calls()
{
    static std::vector<Call> s_aCalls;
    return s_aCalls;
}

// When set, recorders answer "zero" values (0, false, null) instead of the
// non-zero ones, so that both branches of a result conversion are seen.
inline bool& answerZero()
{
    static bool s_bZero = false;
    return s_bZero;
}

template <class T>
uint64_t bitsOf(T value)
{
    uint64_t iBits = 0;
    static_assert(sizeof(T) <= sizeof(iBits), "scalar arguments only");
    std::memcpy(&iBits, &value, sizeof(T));
    return iBits;
}

// A value of type T that a recorder returns.  Struct results (three values)
// are filled with 1, 2, 3.
template <class T>
T cannedAnswer()
{
    const bool bZero = answerZero();
    if constexpr (std::is_void_v<T>) {
        return;
    } else if constexpr (std::is_same_v<T, bool>) {
        return !bZero;
    } else if constexpr (std::is_pointer_v<T>) {
        static char s_acTarget[16] = "answer";
        return bZero ? nullptr : reinterpret_cast<T>(s_acTarget);
    } else if constexpr (std::is_same_v<T, unsigned char> || std::is_same_v<T, signed char> || std::is_same_v<T, char>) {
        return static_cast<T>(bZero ? 0 : 2);
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(bZero ? 0 : 7);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(bZero ? 0.0 : 2.5);
    } else {
        T zAnswer{};
        static_assert(sizeof(T) % sizeof(double) == 0, "struct of doubles expected");
        double adValues[sizeof(T) / sizeof(double)] = {};
        for (size_t i = 0; i < sizeof(T) / sizeof(double); ++i)
            adValues[i] = bZero ? 0.0 : static_cast<double>(i + 1);
        std::memcpy(static_cast<void*>(&zAnswer), adValues, sizeof(T));
        return zAnswer;
    }
}

// The slot (entry number) of a table field: its byte offset over 8.
template <class Table, class Fn>
int slotOf(Fn Table::*pField)
{
    static Table s_zTable{};
    return static_cast<int>((reinterpret_cast<const char*>(&(s_zTable.*pField)) -
                             reinterpret_cast<const char*>(&s_zTable)) / 8);
}

template <auto Field, class Fn>
struct Recorder;

template <auto Field, class R, class... A>
struct Recorder<Field, R (*)(A...)> {
    static R call(A... args)
    {
        calls().push_back(Call{slotOf(Field), {bitsOf(args)...}});
        return cannedAnswer<R>();
    }
};

// Points a table field at its recorder.
template <auto Field, class Table>
void record(Table& zTable)
{
    zTable.*Field = &Recorder<Field, std::remove_reference_t<decltype(zTable.*Field)>>::call;
}

// ---------------------------------------------------------------- arguments

// Storage the pointer arguments point into: filled with a sentinel byte, so
// that a check sees every byte an absent entry writes.  Large enough for an
// array sized by any sample count (a host reads e.g. count x 3 doubles or
// count x 8 ints).
constexpr unsigned char kSentinel = 0xAB;
constexpr size_t kArgBytes = 8192;

struct ArgStore {
    alignas(16) unsigned char acBytes[12][kArgBytes];
    ArgStore() { std::memset(acBytes, kSentinel, sizeof(acBytes)); }
};

// The sample value of argument i (1-based after the object).  Distinct per
// position so that a swapped or shifted argument shows.
template <class T>
T sampleArg(ArgStore& zStore, int i, bool bNullPointers)
{
    if constexpr (std::is_same_v<T, const char*>) {
        // Texts are read up to their end: point at real strings.
        static const char* const s_apcTexts[] = {"text 0", "text 1", "text 2", "text 3", "text 4", "text 5",
                                                 "text 6", "text 7", "text 8", "text 9", "text 10", "text 11"};
        return bNullPointers ? nullptr : s_apcTexts[i];
    } else if constexpr (std::is_pointer_v<T>) {
        if (bNullPointers)
            return nullptr;
        return reinterpret_cast<T>(const_cast<unsigned char*>(zStore.acBytes[i]));
    } else if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return static_cast<T>(100 + 11 * i);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<T>(0.5 + i);
    } else {
        static_assert(std::is_pointer_v<T>, "argument type without a sample");
    }
}

template <class... A, size_t... I>
std::tuple<A...> sampleArgsAt(ArgStore& zStore, bool bNullPointers, std::index_sequence<I...>)
{
    (void)zStore;
    (void)bNullPointers;
    return std::tuple<A...>{sampleArg<A>(zStore, static_cast<int>(I) + 1, bNullPointers)...};
}

// The sample arguments of an operation, in order.
template <class... A>
std::tuple<A...> sampleArgs(ArgStore& zStore, bool bNullPointers)
{
    return sampleArgsAt<A...>(zStore, bNullPointers, std::index_sequence_for<A...>{});
}

// ------------------------------------------------------------- expectations

// One byte range that an absent entry writes: argument (1-based), byte
// offset, the bytes.
struct Write {
    int iArg;
    size_t iOffset;
    std::vector<unsigned char> acBytes;
};

template <class T>
Write writeOf(int iArg, T value, size_t iIndex = 0)
{
    Write z{iArg, iIndex * sizeof(T), std::vector<unsigned char>(sizeof(T))};
    std::memcpy(z.acBytes.data(), &value, sizeof(T));
    return z;
}

// What the result of an operation is compared with.
enum class ResultKind {
    Value,     // a fixed value
    FirstArg,  // the first argument (identity answers)
    Nothing,   // no result to compare
};

inline std::string where(const char* pcName) { return std::string("operation ") + pcName; }

// Absent entry: calls the operation twice (sample pointers, then null
// pointers) and compares the answer and every byte behind the pointers.
template <class Obj, class Iface, class R, class... A, class Expected>
void checkDefault(Obj& zObject, R (Iface::*pfnOp)(A...), const char* pcName, ResultKind eKind,
                  Expected zExpected, std::vector<Write> aWrites = {})
{
    SCOPED_TRACE(where(pcName));
    for (int iPass = 0; iPass < 2; ++iPass) {
        const bool bNull = iPass == 1;
        ArgStore zStore;
        auto zArgs = sampleArgs<A...>(zStore, bNull);
        calls().clear();
        if constexpr (std::is_void_v<R>) {
            std::apply([&](A... a) { (zObject.*pfnOp)(a...); }, zArgs);
        } else {
            R zResult = std::apply([&](A... a) { return (zObject.*pfnOp)(a...); }, zArgs);
            if (eKind == ResultKind::FirstArg) {
                if constexpr (sizeof...(A) > 0) {
                    EXPECT_EQ(bitsOf(zResult), bitsOf(std::get<0>(zArgs)));
                }
            } else if (eKind == ResultKind::Value) {
                if constexpr (std::is_class_v<R>) {
                    EXPECT_EQ(0, std::memcmp(&zResult, &zExpected, sizeof(R)));
                } else if constexpr (std::is_pointer_v<R>) {
                    EXPECT_EQ(zResult, nullptr);  // absent texts and pointers are null
                } else {
                    EXPECT_EQ(zResult, static_cast<R>(zExpected));
                }
            }
        }
        EXPECT_TRUE(calls().empty());
        if (bNull)
            continue;
        // Expected bytes: sentinel everywhere except the stated writes.
        ArgStore zWant;
        for (const Write& zWrite : aWrites)
            std::memcpy(&zWant.acBytes[zWrite.iArg][zWrite.iOffset], zWrite.acBytes.data(), zWrite.acBytes.size());
        for (int iArg = 1; iArg < 12; ++iArg)
            EXPECT_EQ(0, std::memcmp(zStore.acBytes[iArg], zWant.acBytes[iArg], kArgBytes))
                << "output storage of argument " << iArg;
    }
}

// How the callback result becomes the operation's result.
enum class Conv {
    Same,    // unchanged
    Bool,    // non-zero callback result gives true
    OneZero, // non-zero callback result gives 1, zero gives 0
};

// Present entry: with every entry of the table pointing at its recorder, the
// operation calls exactly entry iSlot, once, with its own arguments (the first
// iPassed of them), and answers the callback's result as converted.  Runs
// with non-zero and with zero callback answers.
template <class Obj, class Iface, class R, class... A>
void checkForward(Obj& zObject, R (Iface::*pfnOp)(A...), const char* pcName, int iSlot, Conv eConv = Conv::Same,
                  int iPassed = static_cast<int>(sizeof...(A)))
{
    SCOPED_TRACE(where(pcName));
    for (int iPass = 0; iPass < 2; ++iPass) {
        answerZero() = iPass == 1;
        ArgStore zStore;
        auto zArgs = sampleArgs<A...>(zStore, false);
        calls().clear();
        if constexpr (std::is_void_v<R>) {
            std::apply([&](A... a) { (zObject.*pfnOp)(a...); }, zArgs);
        } else {
            R zResult = std::apply([&](A... a) { return (zObject.*pfnOp)(a...); }, zArgs);
            if constexpr (std::is_arithmetic_v<R>) {
                if (eConv == Conv::Bool)
                    EXPECT_EQ(bitsOf(zResult), bitsOf(static_cast<R>(!answerZero())));
                else if (eConv == Conv::OneZero)
                    EXPECT_EQ(bitsOf(zResult), bitsOf(static_cast<R>(answerZero() ? 0 : 1)));
                else
                    EXPECT_EQ(bitsOf(zResult), bitsOf(cannedAnswer<R>()));
            } else if constexpr (std::is_class_v<R>) {
                R zWant = cannedAnswer<R>();
                EXPECT_EQ(0, std::memcmp(&zResult, &zWant, sizeof(R)));
            } else {
                EXPECT_EQ(bitsOf(zResult), bitsOf(cannedAnswer<R>()));
            }
        }
        answerZero() = false;
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].iSlot, iSlot);
        std::vector<uint64_t> aWant = std::apply([](A... a) { return std::vector<uint64_t>{bitsOf(a)...}; }, zArgs);
        aWant.resize(static_cast<size_t>(iPassed));
        EXPECT_EQ(calls()[0].aArgs, aWant);
    }
}

// Served by a host object: the operation, called with sample arguments,
// reaches the host's operation of the same name, once, and nothing else.
template <class Obj, class Iface, class R, class... A, class Log>
void checkReachesHost(Obj& zObject, R (Iface::*pfnOp)(A...), const char* pcName, Log& zHost)
{
    SCOPED_TRACE(where(pcName));
    ArgStore zStore;
    auto zArgs = sampleArgs<A...>(zStore, false);
    zHost.clearCalls();
    std::apply([&](A... a) { (void)(zObject.*pfnOp)(a...); }, zArgs);
    ASSERT_EQ(zHost.sequence().size(), 1u);
    EXPECT_EQ(zHost.sequence()[0], pcName);
}

}  // namespace adapters_test

#endif
