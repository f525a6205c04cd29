/*
 * Turns a run of failed accepts into a resume time: the seventh failure waits 640 ms, the eighth
 * would wait 1280 and is cut to 1000.
 */
#include "exporter/AcceptPause.h"
#include "exporter/ExporterLimits.h"

namespace exporter {

void AcceptPause::Failed(std::uint64_t nowMs)
{
    m_nextPauseMs = m_nextPauseMs == 0 ? kAcceptPauseFirstMs : m_nextPauseMs * 2;
    if (m_nextPauseMs > kAcceptPauseMaxMs)
        m_nextPauseMs = kAcceptPauseMaxMs;
    m_resumeMs = nowMs + m_nextPauseMs;
}

void AcceptPause::Succeeded()
{
    m_nextPauseMs = 0;
    m_resumeMs = 0;
}

}  // namespace exporter
