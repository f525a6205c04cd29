// Text put into the board's page: every character with a meaning in HTML written as its
// reference, so that nothing from the board or the system can become markup.
#pragma once
#include <string>

namespace exporter {

// & < > " ' as &amp; &lt; &gt; &quot; &#39;; everything else as it is.
std::string HtmlEscaped(const std::string& text);

}  // namespace exporter
