// The board of the service tests: the shared board of tests/support/SharedBoard.h, kept by
// this program for as long as a test needs it, since the service's process is started by
// the service control manager, not by the test:
//   service_board.exe NAME_FILE LOG_FILE STOP_FILE
// Makes the board, writes the mapping's name to NAME_FILE (the file the stand-in library
// reads beside itself), waits until STOP_FILE exists, then writes the board to LOG_FILE as
// text: "bank_select N", "detached PID:HOW..." (the processes that let the library go, HOW
// "freed" by FreeLibrary or "exit" at their end) and one line per access, "PID PORT VALUE
// r|w", in order; then ends. Exit code 0, or 1 when the board could not be made or written.
#include <windows.h>
#include <cstdio>
#include <string>
#include "tests/support/SharedBoard.h"

namespace {

constexpr DWORD kPollMs = 50;                 // between two looks for the stop file
constexpr DWORD kLongestMs = 30 * 60 * 1000;  // a test that never says stop: the board goes

bool Exists(const wchar_t* path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

bool WriteLog(const wchar_t* path, const sharedboard::Board& board)
{
    FILE* file = _wfopen(path, L"wb");
    if (file == nullptr)
        return false;
    std::fprintf(file, "bank_select %u\ndetached", board.bankSelect);
    const LONG detached = board.detached < sharedboard::kDetachCapacity ? board.detached : sharedboard::kDetachCapacity;
    for (LONG i = 0; i < detached; ++i)
        std::fprintf(file, " %lu:%s", static_cast<unsigned long>(board.detaches[i].process),
            board.detaches[i].freed ? "freed" : "exit");
    std::fprintf(
        file, "\nlogged %ld of %ld\n", static_cast<long>(board.logged), static_cast<long>(sharedboard::kLogCapacity));
    for (LONG i = 0; i < board.logged; ++i) {
        const sharedboard::Access& a = board.log[i];
        std::fprintf(
            file, "%lu %u %u %c\n", static_cast<unsigned long>(a.process), a.port, a.value, a.write ? 'w' : 'r');
    }
    return std::fclose(file) == 0;
}

}  // namespace

int wmain(int argc, wchar_t* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: service_board NAME_FILE LOG_FILE STOP_FILE\n");
        return 1;
    }
    const std::string name = "Global\\VantoroServiceBoard-" + std::to_string(GetCurrentProcessId());
    HANDLE mapping = CreateFileMappingA(
        INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(sharedboard::Board), name.c_str());
    auto* board = mapping != nullptr
        ? static_cast<sharedboard::Board*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))
        : nullptr;
    if (board == nullptr) {
        std::fprintf(stderr, "service_board: no board (error %lu)\n", GetLastError());
        return 1;
    }
    sharedboard::Reset(*board);
    FILE* nameFile = _wfopen(argv[1], L"wb");
    if (nameFile == nullptr || std::fputs(name.c_str(), nameFile) < 0 || std::fclose(nameFile) != 0) {
        std::fprintf(stderr, "service_board: the name file could not be written\n");
        return 1;
    }
    for (DWORD waited = 0; !Exists(argv[3]) && waited < kLongestMs; waited += kPollMs)
        Sleep(kPollMs);
    const bool written = WriteLog(argv[2], *board);
    UnmapViewOfFile(board);
    CloseHandle(mapping);
    return written ? 0 : 1;
}
