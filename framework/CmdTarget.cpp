// CCmdTarget: the table chain and the lookup of a row in it.
#include "framework/CmdTarget.h"

CCmdTarget::~CCmdTarget() = default;

const fw::MessageMap* CCmdTarget::GetThisMessageMap()
{
    static const fw::MessageMap map {nullptr, {}};
    return &map;
}

namespace {

bool Matches(const fw::MsgMapEntry& entry, UINT message, int code, UINT id)
{
    if (entry.message != message)
        return false;
    return message != WM_COMMAND || (entry.code == code && id >= entry.firstId && id <= entry.lastId);
}

}  // namespace

const fw::MsgMapEntry* CCmdTarget::FindEntry(UINT message, int code, UINT id, const fw::MsgMapEntry* after) const
{
    // The table chain, most derived first, as one sequence of rows; with `after`, the
    // search resumes behind that row.
    bool resumed = after == nullptr;
    for (const fw::MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const fw::MsgMapEntry& entry : map->entries) {
            if (!resumed) {
                resumed = &entry == after;
                continue;
            }
            if (Matches(entry, message, code, id))
                return &entry;
        }
    }
    return nullptr;
}
