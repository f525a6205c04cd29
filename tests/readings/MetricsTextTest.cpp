// The one writer of Prometheus's text format (readings/MetricsText.h): HELP and TYPE of
// every family, samples with and without labels, and the format's escapes in every HELP
// text and label value.
#include <gtest/gtest.h>
#include <string>
#include "readings/MetricsText.h"

namespace {

TEST(MetricsText, WritesEachFamilyWithHelpTypeAndSamples)
{
    const std::vector<MetricFamily> page = {
        {"a_total", "counter", "Things counted.", {{{{"bus", "isa"}}, "2"}, {{{"bus", "smbus"}, {"chip", "x"}}, "0"}}},
        {"b", "gauge", "No sample.", {}},
        {"c", "gauge", "One plain sample.", {{{}, "0.25"}}},
    };
    EXPECT_EQ("# HELP a_total Things counted.\n# TYPE a_total counter\n"
              "a_total{bus=\"isa\"} 2\na_total{bus=\"smbus\",chip=\"x\"} 0\n"
              "# HELP b No sample.\n# TYPE b gauge\n"
              "# HELP c One plain sample.\n# TYPE c gauge\nc 0.25\n",
        MetricsText(page));
}

// HELP escapes backslash and line feed; a label value also the double quote.
TEST(MetricsText, EscapesEveryHelpTextAndLabelValue)
{
    const struct {
        const char* text;
        const char* help;
        const char* label;
    } cases[] = {
        {"plain", "plain", "plain"},
        {"back\\slash", "back\\\\slash", "back\\\\slash"},
        {"two\nlines", "two\\nlines", "two\\nlines"},
        {"say \"hi\"", "say \"hi\"", "say \\\"hi\\\""},
        {"\\\n\"", "\\\\\\n\"", "\\\\\\n\\\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.help, HelpEscaped(c.text));
        EXPECT_EQ(c.label, LabelEscaped(c.text));
        const std::string page = MetricsText({{"m", "gauge", c.text, {{{{"l", c.text}}, "1"}}}});
        EXPECT_EQ(std::string("# HELP m ") + c.help + "\n# TYPE m gauge\nm{l=\"" + c.label + "\"} 1\n", page);
    }
}

}  // namespace
