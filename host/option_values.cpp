/*
 * Parses option text strictly, then applies parameter settings in two passes, the first of which
 * only checks.
 */
#include "host/option_values.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/loaded_plugin.h"

namespace host {

bool parseInt(const char* text, long low, long high, int& out) {
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // Refuses trailing text ("12x") and text without digits. A number too large for long comes
    // back as the nearest limit of long, which the range test then refuses if high is lower.
    if (!end || *end || end == text || v < low || v > high) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseDouble(const char* text, double low, double high, double& out) {
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // Both comparisons are false for NaN, so the negated form refuses it where v < low || v > high
    // would let it pass.
    if (!end || *end || end == text || !(v >= low && v <= high)) return false;
    out = v;
    return true;
}

bool parseParam(const char* text, std::pair<int, float>& out) {
    const char* eq = std::strchr(text, '=');
    if (!eq) return false;
    // Splits at the first '=': "3=0.5" gives index 3 and value 0.5.
    const std::string index(text, eq);
    double value = 0.0;
    if (!parseInt(index.c_str(), 0, 1 << 20, out.first) || !parseDouble(eq + 1, 0.0, 1.0, value)) return false;
    out.second = static_cast<float>(value);
    return true;
}

int applyParamOptions(LoadedPlugin& plugin, const std::vector<std::pair<int, float>>& params) {
    const int count = plugin.effect()->numParams;
    for (const auto& [index, value] : params) {
        // Negative indexes are not tested here; parseParam refuses them.
        if (index < count) continue;
        std::fprintf(stderr, "nimbraverb: bad value for --param: %d=%g (parameter %d does not exist: 0..%d)\n", index,
                     static_cast<double>(value), index, count - 1);
        return 2;
    }
    for (const auto& [index, value] : params) plugin.setParameter(index, value);
    return 0;
}

}  // namespace host
