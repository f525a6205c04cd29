// The pause in accepting after accepts that fail for a reason a retry at once would not
// mend (no descriptors or buffers left): kAcceptPauseFirstMs after the first failure,
// doubling with each failure in a row up to kAcceptPauseMaxMs; a success ends it. While
// it lasts the listening socket is not watched, so the loop does not spin on it.
#pragma once
#include <cstdint>

namespace exporter {

class AcceptPause {
public:
    void Failed(std::uint64_t nowMs);
    void Succeeded();
    bool Paused(std::uint64_t nowMs) const { return nowMs < m_resumeMs; }
    // When accepting begins again (in the past when not paused).
    std::uint64_t ResumeMs() const { return m_resumeMs; }

private:
    std::uint64_t m_nextPauseMs = 0;  // 0: no failure in a row yet
    std::uint64_t m_resumeMs = 0;
};

}  // namespace exporter
