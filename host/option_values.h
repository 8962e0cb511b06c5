#pragma once
// Option values of the host tool's command lines, shared by its subcommands.

#include <utility>
#include <vector>

namespace host {

class LoadedPlugin;

/// A whole decimal number in low..high; false for anything else.
bool parseInt(const char* text, long low, long high, int& out);
/// A decimal number in low..high; false for anything else (NaN included).
bool parseDouble(const char* text, double low, double high, double& out);
/// "INDEX=VALUE" with a non-negative index and a normalized value 0..1.
bool parseParam(const char* text, std::pair<int, float>& out);

/// Sets each --param through setParameter, once all of them name parameters of the plug-in;
/// otherwise says which does not and returns 2 (a bad value), setting none. 0 on success.
int applyParamOptions(LoadedPlugin& plugin, const std::vector<std::pair<int, float>>& params);

}  // namespace host
