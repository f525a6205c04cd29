// Where a browser on this machine finds the board's page of an exporter that listens on
// [ADDRESS:]PORT: http://ADDRESS:PORT/, with 127.0.0.1 for an exporter that listens on
// every interface (0.0.0.0 is no address to connect to). The Start menu's "传感器曲线"
// opens it (VantoroSensors --open-page, as the installer's service feature sets it up).
#pragma once
#include <string>
#include <string_view>
#include "exporter/Ipv4.h"

namespace exporter {

// The page's address, or false and why for a listen value that is none; an empty value is
// the default listen address.
bool PageAddress(std::string_view listen, std::string& url, std::string& problem);

}  // namespace exporter
