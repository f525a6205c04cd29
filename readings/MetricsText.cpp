/*
 * Writes metric families as one text page, in a single pass and in the order given. Label values
 * and HELP texts share one escaping routine, which differs between them only in whether a double
 * quote is escaped. Names, types and sample values are appended unchanged, so the caller must
 * supply them in valid form.
 */
#include "readings/MetricsText.h"

namespace {

// The text with each of the given characters written as its escape.
std::string Escaped(const std::string& text, bool quotes)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        // Each input character is looked at once, so the backslashes added here are not escaped
        // again.
        if (c == '\\')
            escaped += "\\\\";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '"' && quotes)
            escaped += "\\\"";
        else
            escaped += c;
    }
    return escaped;
}

}  // namespace

std::string LabelEscaped(const std::string& value) { return Escaped(value, true); }

std::string HelpEscaped(const std::string& help) { return Escaped(help, false); }

std::string MetricsText(const std::vector<MetricFamily>& families)
{
    std::string page;
    for (const MetricFamily& family : families) {
        page += "# HELP " + family.name + " " + HelpEscaped(family.help) + "\n";
        page += "# TYPE " + family.name + " " + family.type + "\n";
        for (const MetricSample& sample : family.samples) {
            page += family.name;
            // The first label opens the brace and later ones add a comma; a sample without labels
            // gets no braces at all.
            for (std::size_t i = 0; i < sample.labels.size(); ++i)
                page += std::string(i == 0 ? "{" : ",") + sample.labels[i].first + "=\""
                    + LabelEscaped(sample.labels[i].second) + "\"";
            page += (sample.labels.empty() ? " " : "} ") + sample.value + "\n";
        }
    }
    return page;
}
