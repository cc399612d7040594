// Common ground of the callback-table adapters: each adapter is one support
// interface over one host table of plain function pointers.  One instance per
// adapter class exists at a time; install replaces it and uninstall removes
// it, and both clear the adapter's own member of the installed services record.
#ifndef QOR_CQORTABLEADAPTER_H
#define QOR_CQORTABLEADAPTER_H

#include <cstddef>

#include "SM_alloc.h"
#include "qorServices.h"

template <class Adapter, class Interface, class Table,
          Interface* TYX::CaeQor::MeshGeomSupportServices::*Member>
class CQORTableAdapter : public Interface {
public:
    using TableType = Table;

    // Deletes the current instance (clearing its services member), then makes
    // a new adapter over the table.  Null when the allocation fails.
    static Adapter* install(const Table* pzTable)
    {
        uninstall();
        try {
            s_pzInstance = new Adapter(pzTable);
        } catch (qor_TeGeneralErrorType) {
            s_pzInstance = nullptr;
        }
        return s_pzInstance;
    }

    // Deletes the current instance if there is one and clears the adapter's
    // member of the installed services record.
    static void uninstall()
    {
        Adapter* pzOld = s_pzInstance;
        s_pzInstance = nullptr;
        delete pzOld;
        if (TYX::CaeQor::MeshGeomSupportServices* pzServices = qorServices::get())
            pzServices->*Member = nullptr;
    }

    static Adapter* queryInstance() { return s_pzInstance; }

    const Table* queryTable() const { return m_pzTable; }

    ~CQORTableAdapter() override = default;

    // Adapters live in the system-services allocator's memory; a failed
    // allocation throws the general error 28.
    static void* operator new(std::size_t iSize) { return TYX::Memory::CppMemory::allocate(iSize); }
    static void operator delete(void* pvBlock) { TYX::Memory::CppMemory::free(pvBlock); }

protected:
    explicit CQORTableAdapter(const Table* pzTable) : m_pzTable(pzTable) {}

    // The host's entry, or null when the host left it out (or gave no table).
    template <class Fn> Fn entry(Fn Table::*pfnField) const
    {
        return m_pzTable ? m_pzTable->*pfnField : nullptr;
    }

    const Table* m_pzTable;

private:
    static inline Adapter* s_pzInstance = nullptr;
};

#endif
