/*
 * Greedy word wrap: words gather in one line, which is flushed when the next would overflow.
 */
#include "tool/UsageText.h"
#include <algorithm>

std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent, const std::string& first)
{
    std::string lines, line = first;
    bool lineHasWord = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        // The 1 is the joining space: at width 10, a 5-character line takes 4 more characters, not
        // 5.
        if (lineHasWord && line.size() + 1 + word.size() > width) {
            lines += line + "\n";
            line = indent;
            lineHasWord = false;
        }
        line += (lineHasWord ? " " : "") + word;
        lineHasWord = true;
    }
    lines += line + "\n";
    // Done last, because the loop would break at real spaces.
    std::replace(lines.begin(), lines.end(), kUnbreakableSpace, ' ');
    return lines;
}
