// The counting board of the exporter's benchmark (tools/bench.sh): it makes the sharing
// tests' board (tests/support/SharedBoard.h) under the name given, for the shipped tool
// started beside the stand-in WinIo32.dll with that name in VANTORO_SHARED_BOARD, and
// until Ctrl+C ends it prints every 100 ms one line of what the board has seen so far (of
// the one program on it, the first to touch it):
//   board_counter MAPPING_NAME
//   -> MS ACCESSES CYCLES FULL
// milliseconds on its own clock, port accesses, refresh cycles begun among them, and 1 once
// the board's log is full (the counts then stop).
#include <windows.h>
#include <cstdio>
#include <vector>
#include "platform/TickClock.h"
#include "tests/support/AccessAnalysis.h"
#include "tests/support/SharedBoardMapping.h"

namespace {
constexpr unsigned kReportPeriodMs = 100;  // between two lines
}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: board_counter MAPPING_NAME\n");
        return 64;
    }
    const sharedboard::Mapping mapping(argv[1]);
    const sharedboard::Board* board = mapping.Get();
    if (board == nullptr) {
        std::fprintf(stderr, "board_counter: the board's mapping could not be made (error %lu)\n", mapping.Error());
        return 1;
    }
    TickClock clock;
    for (;;) {
        const std::uint64_t now = clock.NowMs();
        const size_t logged = static_cast<size_t>(board->logged);
        const std::vector<sharedboard::Access> log(board->log, board->log + logged);
        const size_t cycles = log.empty() ? 0 : sharedboard::CyclesOf(log, log.front().process);
        std::printf("%lu %lu %lu %d\n", static_cast<unsigned long>(now), static_cast<unsigned long>(logged),
            static_cast<unsigned long>(cycles), logged >= static_cast<size_t>(sharedboard::kLogCapacity) ? 1 : 0);
        std::fflush(stdout);
        clock.Sleep(kReportPeriodMs);
    }
}
