// Shared pieces of the universal-file mesh dumps: node records with a chosen
// colour, element records from mesh elements, and the failure handling every
// dump wraps itself in.
#ifndef QOR_UNV_DUMP_SUPPORT_H
#define QOR_UNV_DUMP_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <vector>

#include "CQorUnvWrite.h"
#include "qor_error.h"

class IElement;
class INode;

namespace qorUnvDump {

// A dump that cannot go on (counts that disagree, too few nodes); the text
// is the dump's own error text.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const char* psText) : std::runtime_error(psText) {}
};

// A parameter-plane location that cannot be found: the dump ends silently.
struct LocationMissing {};

// Node record with the given colour and coordinate systems.
void writeNode(FILE* pzFile, int32_t iLabel, const double adPoint[3], int32_t iColour, int32_t iSystem = 1);

// The descriptor of a neutral type code and order (0 for unknown types).
int32_t descriptorOf(int iNeutralType, int iOrder);

// Label of a node in an element record: id + shift, 0 for a missing node.
inline int32_t nodeLabel(const INode* pzNode, int32_t iShift);

// Fills a record with the element's own node list and descriptor.
void fillElementRecord(CQorUnvWrite::ElementRecord& zRecord, IElement* pzElement, int32_t iShift, int32_t iColour);

// Copies count pointers through a counted query into a vector; the
// pointers the query answers beyond the count are a write error.
template <class T, class CountFn, class FillFn>
std::vector<T*> fetchList(CountFn&& count, FillFn&& fill, const char* psMismatch)
{
    const int n = count();
    std::vector<T*> zList(static_cast<size_t>(n > 0 ? n : 0));
    const int got = n > 0 ? fill(zList.data()) : 0;
    if (got != n)
        throw WriteError(psMismatch);
    return zList;
}

// Runs one dump: every failure is printed to standard output and ends the
// dump.  A part of the library that is not built yet is not hidden here: its
// code 3 goes on to the caller.
template <class Body>
void guardDump(const CQorUnvWrite& oWriter, Body&& body, bool bPrintOwnError = false)
{
    const char* psPath = oWriter.queryPathName() ? oWriter.queryPathName() : "";
    try {
        body();
    } catch (const LocationMissing&) {
    } catch (const WriteError& e) {
        std::printf("Error writing file %s...\n", psPath);
        if (bPrintOwnError)
            std::printf("Error: %s\n", e.what());
    } catch (const std::bad_alloc& e) {
        std::printf("Error writing file %s...\n", psPath);
        std::printf("%s\n", e.what());
    } catch (const ::TYX::CaeQor::Error& e) {
        if (e.queryCode() == QOR_GENERAL_NOT_IMPLEMENTED)
            throw;
        std::printf("Error writing file %s...\n", psPath);
    } catch (...) {
        std::printf("Error writing file %s...\n", psPath);
    }
}

}  // namespace qorUnvDump

#include "INode.h"

inline int32_t qorUnvDump::nodeLabel(const INode* pzNode, int32_t iShift)
{
    return pzNode ? pzNode->queryId() + iShift : 0;
}

#endif
