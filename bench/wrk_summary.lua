-- wrk's summary of one run as a line of numbers for bench/http_bench.py: responses, the
-- run's length and the latency's 50th and 99th percentiles (microseconds), and the errors
-- (connect, read, write: socket errors; status: responses of 400 or above; timeout: none
-- within wrk's 2 s).
-- Then, on one connection, each request's own time: from the moment its request was made
-- to the moment the next one was (so the response's end and wrk's own turn are in it,
-- the same for every server). Those that took longer than FRESH_US waited for a fresh
-- reading of the board (an SMBus reading takes about 70 ms; a page from the reading
-- already taken goes out in well under a millisecond): how many, their median and their
-- time together; and of the others, the cached requests, their median and their time
-- together. wrk's own histogram is not used for this: it is made for its percentiles.
local ffi = require("ffi")
ffi.cdef([[
typedef struct { long tv_sec; long tv_nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* now);
]])
local CLOCK_MONOTONIC = 1
local FRESH_US = 20000
local now = ffi.new("bench_timespec")

local function microseconds()
  ffi.C.clock_gettime(CLOCK_MONOTONIC, now)
  return tonumber(now.tv_sec) * 1e6 + tonumber(now.tv_nsec) / 1e3
end

-- In each thread: the request, made once, and the time of each request in order.
local made
times = {}

function init(args)
  made = wrk.format()
end

function request()
  times[#times + 1] = microseconds()
  return made
end

local threads = {}

function setup(thread)
  threads[#threads + 1] = thread
end

local function median(values)
  if #values == 0 then
    return 0
  end
  table.sort(values)
  return values[math.floor((#values + 1) / 2)]
end

function done(summary, latency, requests)
  local e = summary.errors
  local fresh, cached = {}, {}
  local fresh_us, cached_us = 0, 0
  if #threads == 1 then
    local t = threads[1]:get("times")
    for i = 2, #t do
      local took = t[i] - t[i - 1]
      if took > FRESH_US then
        fresh[#fresh + 1] = took
        fresh_us = fresh_us + took
      else
        cached[#cached + 1] = took
        cached_us = cached_us + took
      end
    end
  end
  io.write(string.format(
    "wrk-summary requests=%d duration_us=%d p50_us=%d p99_us=%d connect=%d read=%d write=%d status=%d timeout=%d"
      .. " fresh=%d fresh_us=%d fresh_p50_us=%d cached=%d cached_us=%d cached_p50_us=%d fresh_limit_us=%d\n",
    summary.requests, summary.duration, latency:percentile(50), latency:percentile(99),
    e.connect, e.read, e.write, e.status, e.timeout,
    #fresh, fresh_us, median(fresh), #cached, cached_us, median(cached), FRESH_US))
end
