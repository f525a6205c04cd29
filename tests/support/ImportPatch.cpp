// Import address table patching, and the SetTimer recorder built on it.
#include "tests/support/ImportPatch.h"

#include <cstring>

namespace {

// Positions inside a loaded image are stored as offsets from its base address.
template <class T> T* At(BYTE* base, DWORD offset) { return reinterpret_cast<T*>(base + offset); }

void WriteSlot(void** slot, void* value)
{
    // Import table pages may be read-only, so the slot is made writable for the one store and its
    // old protection is put back.
    DWORD old = 0;
    ::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = value;
    ::VirtualProtect(slot, sizeof *slot, old, &old);
}

TimerRecorder* g_timers = nullptr;
using SetTimerFn = UINT_PTR(WINAPI*)(HWND, UINT_PTR, UINT, TIMERPROC);
SetTimerFn g_realSetTimer = nullptr;

}  // namespace

ImportPatch::ImportPatch(const char* dll, const char* function, void* replacement)
{
    // A null name gives the executable itself; other modules have import tables of their own,
    // which stay as they are.
    auto* base = reinterpret_cast<BYTE*>(::GetModuleHandleA(nullptr));
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = At<IMAGE_NT_HEADERS>(base, static_cast<DWORD>(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return;
    for (auto* desc = At<IMAGE_IMPORT_DESCRIPTOR>(base, dir.VirtualAddress); desc->Name; ++desc) {
        if (::lstrcmpiA(At<char>(base, desc->Name), dll) != 0)
            continue;
        // Once the image is loaded, the FirstThunk entries hold function addresses, so names are
        // looked up through OriginalFirstThunk where there is one. Both arrays run in parallel:
        // entry i of one names the function whose address is in entry i of the other.
        auto* names
            = At<IMAGE_THUNK_DATA>(base, desc->OriginalFirstThunk ? desc->OriginalFirstThunk : desc->FirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(base, desc->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = At<IMAGE_IMPORT_BY_NAME>(base, static_cast<DWORD>(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            void** slot = reinterpret_cast<void**>(&slots->u1.Function);
            m_original = *slot;
            WriteSlot(slot, replacement);
            m_slots.push_back(slot);
        }
    }
}

// When nothing was found, m_slots is empty and nothing is written.
ImportPatch::~ImportPatch()
{
    for (void** slot : m_slots)
        WriteSlot(slot, m_original);
}

TimerRecorder::TimerRecorder() : m_patch("user32.dll", "SetTimer", reinterpret_cast<void*>(&TimerRecorder::Record))
{
    g_realSetTimer = reinterpret_cast<SetTimerFn>(m_patch.Original());
    g_timers = this;
}

// This body runs before m_patch is destroyed, so Record can still be reached for a moment; it then
// records nothing but still forwards, which is why g_realSetTimer is left set.
TimerRecorder::~TimerRecorder() { g_timers = nullptr; }

std::vector<TimerCall> TimerRecorder::For(HWND hwnd) const
{
    std::vector<TimerCall> mine;
    for (const TimerCall& call : calls) {
        if (call.hwnd == hwnd)
            mine.push_back(call);
    }
    return mine;
}

UINT_PTR WINAPI TimerRecorder::Record(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    // The id stored is the one asked for, not the one returned. Thread timers have a null window,
    // so For(nullptr) lists them.
    if (g_timers)
        g_timers->calls.push_back(TimerCall {hwnd, id, elapse, proc});
    return g_realSetTimer(hwnd, id, elapse, proc);
}
