// The last reading and when the next may begin. A request is served the last reading
// while it is younger than kReadingReuseMs; else it waits for a reading, begun now or
// already under way, and every request waiting then is served that one when it is done.
// So readings begin at least kReadingReuseMs apart however many clients ask, and two
// requests within the same 500 ms get the very same reading. The server's loop owns it;
// the reading itself runs elsewhere.
#pragma once
#include <cstdint>
#include "exporter/ServedReading.h"

namespace exporter {

class ReadingCache {
public:
    // A reading may be served at once: one is done, none is under way, and it began
    // less than kReadingReuseMs ago.
    bool Fresh(std::uint64_t nowMs) const;
    bool InProgress() const { return m_inProgress; }

    // A reading begins now; the caller takes it.
    void Begin(std::uint64_t nowMs, const UtcTime& utc);
    // The reading begun last is over: taken, or not because another program held a bus
    // past the wait (counted by bus), or because its wait was cancelled (not counted).
    void Finished(const BoardReading& reading);

    // The last reading done, with its age at nowMs and the counts so far.
    ServedReading Served(std::uint64_t nowMs) const;

private:
    ServedReading m_last;
    bool m_have = false;
    bool m_inProgress = false;
    std::uint64_t m_beganMs = 0;      // of the reading begun last
    UtcTime m_beganUtc;               // ... on the wall clock
    std::uint64_t m_lastBeganMs = 0;  // of the last reading done
};

}  // namespace exporter
