// HandleMap: finds the C++ object for a Windows handle (window, menu, device context).
// Objects that attached themselves to a handle are permanent and found as they are. For any
// other handle FromHandle makes a temporary wrapper that only holds the handle; temporary
// wrappers live until the outermost modal loop is idle (DeleteTemporaries) and never
// destroy the handle they wrap. Internal to the framework.
#pragma once

#include <memory>
#include <unordered_map>

namespace fw::detail {

template <class Handle, class Object, Handle Object::*Member> class HandleMap {
public:
    Object* LookupPermanent(Handle handle) const
    {
        auto it = m_permanent.find(handle);
        return it == m_permanent.end() ? nullptr : it->second;
    }

    Object* FromHandle(Handle handle)
    {
        if (!handle)
            return nullptr;
        if (Object* object = LookupPermanent(handle))
            return object;
        std::unique_ptr<Object>& temporary = m_temporary[handle];
        if (!temporary) {
            temporary = std::make_unique<Object>();
            temporary.get()->*Member = handle;
        }
        return temporary.get();
    }

    void SetPermanent(Handle handle, Object* object) { m_permanent[handle] = object; }

    void RemovePermanent(Handle handle) { m_permanent.erase(handle); }

    void DeleteTemporaries()
    {
        for (auto& entry : m_temporary)
            entry.second.get()->*Member = nullptr;
        m_temporary.clear();
    }

private:
    std::unordered_map<Handle, Object*> m_permanent;
    std::unordered_map<Handle, std::unique_ptr<Object>> m_temporary;
};

}  // namespace fw::detail
