/*
 * Linear name lookups over the descriptor tables: the first match wins, and no match gives null.
 */
#include "platform/core/TypeInfo.h"

#include <algorithm>

namespace qb {

// The pointer refers into `fields`, so it holds only until that vector changes.
const FieldInfo* TypeInfo::findField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view methodName, size_t arity) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName && m.parameterTypes.size() == arity) return &m;
    return nullptr;
}

// Among overloads, the one listed first is returned.
const MethodInfo* TypeInfo::findMethodAnyArity(std::string_view methodName) const {
    for (const MethodInfo& m : methods)
        if (m.name == methodName) return &m;
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const TypeInfo* t : types_)
        if (t->name == name) return t;
    return nullptr;
}

}  // namespace qb
