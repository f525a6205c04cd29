// The board's own page and the hour behind it: the ring keeps the last hour and never
// grows, the summaries span every reading kept, the page shows the reading with the
// dialog's labels beside them, its size stays the same however long the exporter runs,
// the machine's name is escaped, /history.json gives the same hour as data.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include "exporter/BoardPage.h"
#include "exporter/HistoryJson.h"
#include "exporter/HtmlText.h"
#include "exporter/PageAddress.h"
#include "exporter/Pages.h"
#include "readings/ReadingText.h"
#include "readings/SensorTable.h"

namespace {

using namespace exporter;

ServedReading Reading(int cpuTemp, bool ok = true)
{
    ServedReading r;
    r.taken = ok;
    r.heldBus = ok ? HeldBus::None : HeldBus::Smbus;
    if (ok) {
        r.readings.cpuTempC = cpuTemp;
        r.readings.sysTempC = 31;
        r.readings.cpuVolts = 1.296;
        r.readings.memVolts = 2.602;
        r.readings.chipsetVolts = 1.237f;
        r.readings.rail12Volts = 12.144;
        r.readings.cpuFan = {hwm::FanSpeed::Turning, 3199};
        r.readings.sysFan = {hwm::FanSpeed::NoReading, 0};
    }
    r.takenAt = UtcTime {2026, 12, 15, 2, 7, 57, 45, 250};
    return r;
}

MachineName Named(const char* nodename)
{
    MachineName machine;
    machine.nodename = nodename;
    return machine;
}

// Readings every kHistorySampleMs from the start, the CPU at 40 + i % 10.
void Fill(ReadingHistory& history, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        history.Add(Reading(40 + static_cast<int>(i % 10)), i * kHistorySampleMs);
}

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

TEST(ReadingHistory, KeepsTheLastHourInARingOfFixedSize)
{
    const struct {
        std::size_t added;
        std::size_t kept;
        int oldestCpu;  // the CPU temperature of the oldest kept
    } cases[] = {
        {0, 0, 0},
        {1, 1, 40},
        {kHistorySamples, kHistorySamples, 40},
        {kHistorySamples + 3, kHistorySamples, 43},
        {5 * kHistorySamples + 7, kHistorySamples, 47},
    };
    for (const auto& c : cases) {
        auto history = std::make_unique<ReadingHistory>();
        Fill(*history, c.added);
        EXPECT_EQ(c.kept, history->Size()) << c.added;
        EXPECT_EQ(c.added, history->Added()) << c.added;
        if (c.kept > 0) {
            EXPECT_EQ(c.oldestCpu, history->At(0).values[0]) << c.added;
            EXPECT_EQ((c.added - 1) * kHistorySampleMs, history->At(c.kept - 1).ms) << "the newest last";
        }
    }
    static_assert(sizeof(ReadingHistory) < 64 * 1024, "the hour fits in a fixed, small block");
}

TEST(ReadingHistory, SummarisesEveryReadingSinceTheStartAndSkipsThoseWithoutAValue)
{
    ReadingHistory history;
    Fill(history, 3 * kHistorySamples);  // CPU 40..49, ten of each; the ring holds only the last hour
    history.Add(Reading(0, false), 3 * kHistorySamples * kHistorySampleMs);  // not taken: no value
    const SensorSummary& cpu = history.Summary(0);
    EXPECT_EQ(3 * kHistorySamples, cpu.count);
    EXPECT_EQ(40, cpu.lowest);
    EXPECT_EQ(49, cpu.highest);
    EXPECT_DOUBLE_EQ(44.5, cpu.Mean());
    EXPECT_EQ(0u, history.Summary(7).count) << "the system fan never gave a reading";
    EXPECT_FALSE(history.At(history.Size() - 1).taken);
    EXPECT_TRUE(std::isnan(history.At(history.Size() - 1).values[0]));
}

// The page's texts are UTF-8 literals whatever the compiler's narrow characters (code
// page 936 in the Windows build), and so are the texts the tests expect.
// The page's labels are the dialog's, as the sensors tool writes them (natively, where the
// compiler's narrow characters are UTF-8 as the page's are), in the same order.
TEST(BoardPage, HasTheDialogsLabels)
{
    if (std::string("温") != std::string(u8"温"))
        GTEST_SKIP() << "the tool's text is in the code page here, not UTF-8: compared natively";
    const std::string text = TextReading(UtcTime(), Reading(47).readings, false);
    std::size_t at = 0;
    for (const Sensor& sensor : kSensors) {
        at = text.find(sensor.labelUtf8, at);
        EXPECT_NE(std::string::npos, at) << sensor.labelUtf8 << " in\n" << text;
    }
}

TEST(BoardPage, ShowsTheReadingWithTheDialogsLabelsAndTheHourDrawn)
{
    ReadingHistory history;
    Fill(history, 20);
    history.Add(Reading(47), 20 * kHistorySampleMs);  // the newest
    const std::string page = BoardPage(history, ExporterIdentity {true, "1.0.0.1", Named("KASSE-3")});
    const std::string parts[] = {
        "<meta charset=\"utf-8\">",
        "<meta http-equiv=\"refresh\" content=\"" + std::to_string(kBoardPageRefreshSeconds) + "\">",
        u8"<tr id=\"cpu_temp_c\"><th>CPU温度(摄氏度)</th><td>47</td><td>40</td><td>49</td><td>44.6</td></tr>",
        u8"<tr id=\"rail_12v_volts\"><th>+12伏电压(伏)</th><td>12.14</td>",
        u8"<tr id=\"cpu_volts\"><th>CPU电压(伏)</th><td>1.30</td><td>1.30</td><td>1.30</td><td>1.30</td></tr>",
        u8"<tr id=\"system_fan_rpm\"><th>系统风扇转速(转/分钟)</th><td>—</td>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plot\" id=\"plot-temperatures\"",
        "id=\"plot-fans\"",
        "id=\"plot-voltages\"",
        "<a href=\"/metrics\">",
        "KASSE-3",
        u8"模拟主板",
    };
    for (const auto& part : parts)
        EXPECT_NE(std::string::npos, page.find(part)) << part << "\n" << page;
    EXPECT_LT(page.find("<table"), page.find("<svg")) << "the numbers come first, for a browser without SVG";
    EXPECT_EQ(0u, Count(page, "<script")) << "no script";
    EXPECT_EQ(0u, Count(page, "src=")) << "no outside file";
    // Two temperatures, one fan with readings, four voltages: one line each.
    EXPECT_EQ(7u, Count(page, "<polyline")) << page;
}

TEST(BoardPage, SaysSoWhenTheReadingWasNotTakenAndBreaksTheLines)
{
    ReadingHistory history;
    Fill(history, 10);
    history.Add(Reading(0, false), 10 * kHistorySampleMs);
    history.Add(Reading(45), 11 * kHistorySampleMs);
    history.Add(Reading(46), 12 * kHistorySampleMs);
    history.Add(Reading(0, false), 13 * kHistorySampleMs);  // the newest
    const std::string page = BoardPage(history, ExporterIdentity {});
    EXPECT_NE(std::string::npos, page.find("id=\"failed\"")) << page;
    EXPECT_NE(std::string::npos, page.find("smbus")) << page;
    EXPECT_NE(std::string::npos, page.find(u8"<tr id=\"cpu_temp_c\"><th>CPU温度(摄氏度)</th><td>—</td>")) << page;
    EXPECT_EQ(14u, Count(page, "<polyline")) << "each line in two pieces, the fan without readings none\n" << page;
}

// However long the exporter runs, the page is as long as with a full hour: the ring is
// fixed and a plot has one point per reading kept.
TEST(BoardPage, ItsSizeStaysBoundedWhateverTheUptime)
{
    const ExporterIdentity identity {false, "1.0.0.1", Named("KASSE-3")};
    auto hour = std::make_unique<ReadingHistory>();
    Fill(*hour, kHistorySamples);
    auto day = std::make_unique<ReadingHistory>();
    Fill(*day, 24 * kHistorySamples);
    const std::size_t hourBytes = BoardPage(*hour, identity).size();
    const std::size_t dayBytes = BoardPage(*day, identity).size();
    std::printf("the board's page with a full hour: %zu bytes; /history.json: %zu bytes\n", hourBytes,
        HistoryJson(*hour).size());
    EXPECT_LE(dayBytes, hourBytes + 8) << "only the count of readings since the start grows, by its digits";
    EXPECT_EQ(HistoryJson(*hour).size(), HistoryJson(*day).size());
}

TEST(BoardPage, EscapesTheMachinesNameAndTakesNothingFromTheRequest)
{
    EXPECT_EQ("&lt;b&gt;&amp;&quot;&#39;x", HtmlEscaped("<b>&\"'x"));
    ReadingHistory history;
    const ExporterIdentity identity {false, "1.0.0.1", Named("<script>alert(1)</script>")};
    history.Add(Reading(47), 0);
    const std::string page = BoardPage(history, identity);
    EXPECT_EQ(std::string::npos, page.find("<script>")) << page;
    EXPECT_NE(std::string::npos, page.find("&lt;script&gt;alert(1)&lt;/script&gt;")) << page;

    RequestHead head;
    head.method = "GET";
    head.target = "/?<script>=\"x\"";
    const Response response = Answer(head, nullptr, identity, &history);
    EXPECT_EQ(200, response.status);
    EXPECT_EQ("text/html; charset=utf-8", response.contentType);
    EXPECT_EQ(page, response.body) << "the same page whatever the query, made without a reading of its own";
}

// The Start menu's shortcut opens the page where the service listens: on this machine
// when it listens on every interface, the default address when none is given.
TEST(PageAddress, IsWhereABrowserHereFindsTheExporter)
{
    const struct {
        const char* listen;
        const char* url;  // null: refused
    } cases[] = {
        {"", "http://127.0.0.1:10410/"},
        {"9000", "http://127.0.0.1:9000/"},
        {"0.0.0.0:10411", "http://127.0.0.1:10411/"},
        {"192.168.1.10:10410", "http://192.168.1.10:10410/"},
        {"0.0.0.0", nullptr},
        {"x:1", nullptr},
        {"\"><script>", nullptr},
    };
    for (const auto& c : cases) {
        std::string url, problem;
        const bool ok = PageAddress(c.listen, url, problem);
        EXPECT_EQ(c.url != nullptr, ok) << c.listen << ": " << problem;
        if (ok && c.url != nullptr) {
            EXPECT_EQ(c.url, url) << c.listen;
        }
    }
}

TEST(HistoryJson, GivesTheHourAsData)
{
    ReadingHistory history;
    history.Add(Reading(47), 0);
    history.Add(Reading(0, false), kHistorySampleMs);
    EXPECT_EQ("{\"period_seconds\": 5, \"span_seconds\": 3600, \"samples\": [\n"
              "{\"time\": \"2026-12-15T07:57:45.250Z\", \"ok\": true, \"cpu_temp_c\": 47, \"system_temp_c\": 31, "
              "\"cpu_volts\": 1.296, \"memory_volts\": 2.602, \"chipset_volts\": 1.237, \"rail_12v_volts\": 12.144, "
              "\"cpu_fan_rpm\": 3199, \"system_fan_rpm\": null},\n"
              "{\"time\": \"2026-12-15T07:57:45.250Z\", \"ok\": false, \"cpu_temp_c\": null, \"system_temp_c\": null, "
              "\"cpu_volts\": null, \"memory_volts\": null, \"chipset_volts\": null, \"rail_12v_volts\": null, "
              "\"cpu_fan_rpm\": null, \"system_fan_rpm\": null}]}\n",
        HistoryJson(history));
}

}  // namespace
