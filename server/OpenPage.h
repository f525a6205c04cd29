// VantoroSensors --open-page [[ADDRESS:]PORT]: opens the board's page of the exporter that
// listens there (exporter/PageAddress.h) in the default browser, and ends. The installer's
// Start-menu shortcut "传感器曲线" runs it with the service's own listen value.
#pragma once
#include <string>
#include <vector>
#include "tool/OutputSink.h"

// Whether the command line asks for it: --open-page first.
bool AsksToOpenPage(const std::vector<std::string>& args);

// The exit code: kExitDone when the browser was started, kExitBadArguments for a bad
// address, kExitNoBrowser when the system started none; each failure one line on err.
int OpenPage(const std::vector<std::string>& args, OutputSink& err);
