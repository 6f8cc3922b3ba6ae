// The kinds of link to the scanner, numbered as the settings file's Interface
// key numbers them (2 is not used). An unknown number read from a file stays
// as it is; code that switches on it treats it as its default case does.
// A scoped enum: a bare number is not a kind, a kind is not a number.
#pragma once
#include <cstdint>

namespace linkkind {

enum class LinkKind : int32_t { RS232C = 0, USB = 1, TCPClient = 3, UDP = 4, TCPServer = 5 };
using enum LinkKind;

// The kind that a settings number names, unchanged.
constexpr LinkKind fromNumber(int32_t n) { return static_cast<LinkKind>(n); }

// The settings number of a kind.
constexpr int32_t toNumber(LinkKind k) { return static_cast<int32_t>(k); }

} // namespace linkkind
