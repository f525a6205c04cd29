// The exporter's service as Windows knows it: its key name, which is also its event
// source's, and what the Services window shows. Wide text, so that the Chinese names are
// right whatever the system's code page.
#pragma once

constexpr wchar_t kServiceName[] = L"VantoroSensors";
constexpr wchar_t kServiceDisplayName[] = L"Vantoro 主板读数导出服务";
constexpr wchar_t kServiceDescription[]
    = L"以 Prometheus 格式在网络上提供 Quorvane ZR-410/ZR-420 主板的温度、电压和风扇转速读数（只读，不改动任何设置）。";

// A service that fails, or ends its start with an error (on Windows Vista and later), is
// started again 30 s later, at most 3 times a day: an address that DHCP gives after the
// service's first start is there for the second.
constexpr unsigned kRestartDelayMs = 30000;
constexpr unsigned kRestartsPerDay = 3;
constexpr unsigned kRestartCountResetSeconds = 24 * 60 * 60;
