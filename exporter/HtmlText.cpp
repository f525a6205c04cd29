/*
 * Replaces the five characters in a single pass, so an '&' it writes is not escaped again, while a
 * reference already in the input is: "&lt;" becomes "&amp;lt;".
 */
#include "exporter/HtmlText.h"

namespace exporter {

std::string HtmlEscaped(const std::string& text)
{
    std::string html;
    html.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '"':
            html += "&quot;";
            break;
        case '\'':
            html += "&#39;";
            break;
        default:
            html += c;
        }
    }
    return html;
}

}  // namespace exporter
