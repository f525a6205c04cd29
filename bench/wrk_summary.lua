-- wrk's summary of one run as a line of numbers for bench/http_bench.py: responses, the
-- run's length and the latency's 50th and 99th percentiles (microseconds), and the errors
-- (connect, read, write: socket errors; status: responses of 400 or above; timeout: none
-- within wrk's 2 s).
function done(summary, latency, requests)
  local e = summary.errors
  io.write(string.format(
    "wrk-summary requests=%d duration_us=%d p50_us=%d p99_us=%d connect=%d read=%d write=%d status=%d timeout=%d\n",
    summary.requests, summary.duration, latency:percentile(50), latency:percentile(99),
    e.connect, e.read, e.write, e.status, e.timeout))
end
