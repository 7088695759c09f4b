#pragma once

#include "Assert.h"
#include "DefinitionBase.h"
#include "DefinitionTableBase.h"
#include "mapped_const_string_ref.h"

#include <memory>
#include <string_view>

namespace zov {

// The table of all definitions of one kind T (derived from DefinitionBase), by name.
// One table per kind lives for the whole run (see DefinitionBase_AutoDecl); it is empty
// until its load group has loaded and complete after that.
template <class T>
class DefinitionTable : public DefinitionTableBase
{
public:
    using DefinitionTableBase::DefinitionTableBase;

    std::shared_ptr<DefinitionBase> Create(const DefinitionBase* templateDefinition) const override
    {
        auto definition = std::make_shared<T>();
        if (templateDefinition) {
            *definition = static_cast<const T&>(*templateDefinition);
        }
        return definition;
    }

    // The concrete definition of that name, or null (also for abstract names).
    T* Find(std::string_view name) const { return static_cast<T*>(FindBase(name)); }
    T* Find(const mapped_const_string_ref& name) const { return Find(std::string_view(name.c_str())); }

    // The same, shared; empty when absent.
    std::shared_ptr<T> FindShared(std::string_view name) const
    {
        const int32_t index = FindIndex(name);
        return index < 0 ? std::shared_ptr<T>() : std::static_pointer_cast<T>(GetDefinitions()[index]);
    }
    std::shared_ptr<T> FindShared(const mapped_const_string_ref& name) const
    {
        return FindShared(std::string_view(name.c_str()));
    }

    // The definition of a name the data guarantees. An absent name is a data fault:
    // AssertReleaseError "Missing definition '<name>' in <root tag>".
    T& Get(std::string_view name) const
    {
        T* definition = Find(name);
        ASSERT_RELEASE(definition, "Missing definition '" << name << "' in " << GetRootTag());
        return *definition;
    }
    T& Get(const mapped_const_string_ref& name) const { return Get(std::string_view(name.c_str())); }

    // The concrete definitions in load order.
    size_t GetCount() const { return GetDefinitions().size(); }
    T& GetAt(size_t index) const { return static_cast<T&>(*GetDefinitions()[index]); }
};

} // namespace zov
