/* A program the import check must refuse: it imports GetTickCount64, which Windows XP's
   kernel32 lacks, delay-loads the Desktop Window Manager's library, which XP does not
   have at all, and its header asks for Windows Vista. */
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include <windows.h>

__declspec(dllimport) long __stdcall DwmIsCompositionEnabled(int* enabled);

int main(void)
{
    int enabled = 0;
    DwmIsCompositionEnabled(&enabled);
    return (int)(GetTickCount64() & 1) + enabled;
}
