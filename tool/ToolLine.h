// The lines VantoroSensors writes about itself (errors, warnings, what it did) all begin
// with its name, so that a log or a script's output says where they came from.
#pragma once
#include <string>

constexpr char kToolName[] = "VantoroSensors";

// "VantoroSensors: " + text + "\n".
std::string ToolLine(const std::string& text);

// A line without the name in front and without its line end: the words alone, as the
// service's event log gives them.
std::string ToolLineWords(std::string line);
