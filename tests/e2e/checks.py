"""Checks and waits of the end-to-end scenarios.

A wait always waits for the whole state that the scenario goes on to rely on, never for
a first sign of it: drawing, texts and window states reach the screen a moment apart
under Wine, and a scenario that checked the rest after the first sign would fail on a
busy machine. On timeout a wait says what it expected and what it saw last.
"""
import time

# How long a wait may take by default, in seconds. Generous: waiting costs nothing when
# the state comes, and a loaded machine (two busy cores, emulated 32-bit code) is slow.
DEFAULT_TIMEOUT = 30.0


class Failure(Exception):
    """A check that did not hold; the message says what was expected and what was seen.
    False as a truth value, so that a probe can return one to say what it saw."""

    def __bool__(self):
        return False


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, timeout=DEFAULT_TIMEOUT, interval=0.1):
    """Polls probe() until it returns something true and returns that; gives up after
    timeout seconds with the last thing probe saw (probe may return a falsy object that
    describes itself, or raise Failure to report what it saw)."""
    deadline = time.monotonic() + timeout
    last = None
    while True:
        try:
            last = probe()
            if last:
                return last
        except Failure as seen:
            last = seen
        if time.monotonic() >= deadline:
            raise Failure("timed out after %.1f s waiting for %s; last seen: %s" % (timeout, what, last))
        time.sleep(interval)


def wait_settled(what, observe, alike, complete=None, timeout=DEFAULT_TIMEOUT, interval=0.15):
    """Polls observe() until two observations in a row are alike (alike(earlier, later))
    and, when given, complete(observation) holds, and returns the later one: what is
    drawn reaches the screen bit by bit under Wine. complete returns True, or a Failure
    that says what is missing."""
    previous = [None]

    def settled():
        now = observe()
        same = previous[0] is not None and alike(previous[0], now)
        previous[0] = now
        verdict = complete(now) if complete else True
        return now if same and verdict else Failure("two in a row alike: %s; %s" % (same, verdict))

    return wait_for(what, settled, timeout, interval)


class Satisfying:
    """An expected entry that is a condition rather than a value: a predicate with a
    description for the report."""

    def __init__(self, description, predicate):
        self.description = description
        self.predicate = predicate

    def __call__(self, value):
        return bool(self.predicate(value))

    def __repr__(self):
        return self.description


def _holds(expectation, value):
    return expectation(value) if callable(expectation) else value == expectation


def wait_until(what, observe, expected, timeout=DEFAULT_TIMEOUT, interval=0.1):
    """Polls observe(), which returns a dict of what is seen now, until every entry of
    expected holds: an equal value, or a predicate that accepts the value seen. Returns
    that observation. On timeout, says for each entry what was expected and what was seen
    last."""
    deadline = time.monotonic() + timeout
    seen, error = {}, None
    while True:
        try:
            seen, error = observe(), None
            if all(_holds(want, seen.get(name)) for name, want in expected.items()):
                return seen
        except Failure as failure:
            error = failure
        if time.monotonic() >= deadline:
            if error is not None:
                raise Failure("timed out after %.1f s waiting for %s; last seen: %s" % (timeout, what, error))
            lines = ["timed out after %.1f s waiting for %s; expected beside last seen:" % (timeout, what)]
            for name, want in expected.items():
                mark = "  " if _holds(want, seen.get(name)) else "! "
                lines.append("  %s%s: expected %r, seen %r" % (mark, name, want, seen.get(name)))
            context = seen.get("context")
            if context is not None:
                lines.append("  on screen: %s" % (context,))
            raise Failure("\n".join(lines))
        time.sleep(interval)


def holds_for(what, probe, duration, interval=0.2):
    """Checks that probe() stays true for the whole of duration seconds."""
    deadline = time.monotonic() + duration
    while True:
        value = probe()
        if not value:
            raise Failure("%s stopped holding: %s" % (what, value))
        if time.monotonic() >= deadline:
            return value
        time.sleep(interval)
