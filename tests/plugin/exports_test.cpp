// The library's dynamic symbol table: exactly the four entry names, the two pairs being one
// function each.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

// Defined symbols of the dynamic table, name → address, as the loader sees them.
std::map<std::string, std::string> definedDynamicSymbols(const std::string& library) {
    std::map<std::string, std::string> symbols;
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return symbols;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
        std::istringstream fields(line);
        std::string address, type, name;
        if (fields >> address >> type >> name) symbols[name] = address;
    }
    pclose(pipe);
    return symbols;
}

}  // namespace

TEST(Exports, OnlyTheFourEntryNamesAreExported) {
    const auto symbols = definedDynamicSymbols(NIMBRA_PLUGIN_PATH);
    std::set<std::string> names;
    for (const auto& [name, address] : symbols) names.insert(name);
    EXPECT_EQ(names, (std::set<std::string>{"ExitDll", "InitDll", "VSTPluginMain", "main"}));
    ASSERT_EQ(symbols.size(), 4u);
    EXPECT_EQ(symbols.at("main"), symbols.at("VSTPluginMain"));
    EXPECT_EQ(symbols.at("ExitDll"), symbols.at("InitDll"));
}
