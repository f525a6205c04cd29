// Word wrapping for the usage text.
#pragma once
#include <cstddef>
#include <string>

// Joins two words so that wrapping never parts them ("68" and "the").
constexpr char kUnbreakableSpace = '\x1f';

// The text in lines of at most width characters, breaking at spaces (a longer word stays
// whole on its line): the first line begins with first, every other with indent, and each
// ends with '\n'. kUnbreakableSpace comes out as a space.
std::string Wrapped(
    const std::string& text, std::size_t width, const std::string& indent, const std::string& first = "");
