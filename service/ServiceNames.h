// The exporter's service as Windows knows it: its key name, which is also its event
// source's, and what the Services window shows. Wide text, so that the Chinese names are
// right whatever the system's code page.
#pragma once

constexpr wchar_t kServiceName[] = L"VantoroSensors";
constexpr wchar_t kServiceDisplayName[] = L"Vantoro 主板读数导出服务";
constexpr wchar_t kServiceDescription[]
    = L"以 Prometheus 格式在网络上提供 Quorvane ZR-410/ZR-420 主板的温度、电压和风扇转速读数（只读，不改动任何设置）。";
