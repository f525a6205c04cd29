// A replaceable function of the framework: the real behaviour by default, and what a test
// puts in its place (the message box, help, assertion reports, the shell's tray call).
// Set returns the function it replaces; setting nullptr brings the default back.
#pragma once

#include <utility>

namespace fw {

template <class Fn> class Hook {
public:
    explicit constexpr Hook(Fn fallback) : m_default(fallback), m_current(fallback) { }

    Fn Set(Fn replacement)
    {
        Fn previous = m_current;
        m_current = replacement ? replacement : m_default;
        return previous;
    }

    template <class... Args> auto operator()(Args&&... args) const { return m_current(std::forward<Args>(args)...); }

private:
    Fn m_default;
    Fn m_current;
};

}  // namespace fw
