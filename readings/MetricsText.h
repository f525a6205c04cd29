// A metrics page as a small model, and the one writer of Prometheus's text format 0.0.4:
// each family's HELP and TYPE lines, then its samples, one a line. The writer escapes
// every HELP text (backslash, line feed) and every label value (backslash, double quote,
// line feed) as the format asks; names are ours and written as they are.
#pragma once
#include <string>
#include <utility>
#include <vector>

struct MetricSample {
    std::vector<std::pair<const char*, std::string>> labels;  // name, value; in this order
    std::string value;                                        // the number as written
};

struct MetricFamily {
    std::string name;
    const char* type;  // "gauge", "counter"
    std::string help;
    std::vector<MetricSample> samples;
};

// The families in order; every family has HELP and TYPE, even one without samples.
std::string MetricsText(const std::vector<MetricFamily>& families);

// A label value with the format's escapes: backslash, double quote, line feed.
std::string LabelEscaped(const std::string& value);
// A HELP text with the format's escapes: backslash, line feed.
std::string HelpEscaped(const std::string& help);
