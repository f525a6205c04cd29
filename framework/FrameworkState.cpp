// The framework's running state.
#include "framework/FrameworkState.h"

namespace fw::detail {

// Keeps the framework's single state object, built on the first State() call, and clears temporary
// wrappers from its maps.
FrameworkState& State()
{
    static FrameworkState state;
    return state;
}

void DeleteTemporaryObjects()
{
    FrameworkState& state = State();
    state.windows.DeleteTemporaries();
    state.menus.DeleteTemporaries();
    state.deviceContexts.DeleteTemporaries();
}

}  // namespace fw::detail
