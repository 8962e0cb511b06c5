// nimbraverb: a small command-line VST 2.4 host for the built plug-in. It goes through dlopen
// and the published ABI only, as a DAW does.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/commands.h"
#include "host/editor_command.h"
#include "host/loaded_plugin.h"
#include "host/option_values.h"
#include "host/program_arguments.h"

namespace {

using host::parseDouble;
using host::parseInt;
using host::parseParam;

// Goes to standard error for --help as well as for mistakes.
void printUsage() {
    std::fprintf(stderr,
                 "usage: nimbraverb <command> [options]\n"
                 "commands:\n"
                 "  render [IN.wav] OUT.wav   render a file (or a generated dry demo) through the plug-in\n"
                 "  info                      identity, parameters and programs\n"
                 "  editor [--in IN.wav] [--out OUT.wav] [--program N]\n"
                 "                            open the editor in a window on $DISPLAY to use, with IN.wav (or\n"
                 "                            a demo signal) looped through the plug-in in real time; the\n"
                 "                            output is dropped or written to OUT.wav; close the window or\n"
                 "                            press Ctrl-C to end\n"
                 "  editor --screenshot FILE.png [--frames N] [--program N] [--theme N] [--advanced]\n"
                 "                            open the editor, save a picture of it and close\n"
                 "  editor ... [--renderer raster|vector] [--param INDEX=VALUE]\n"
                 "                            either editor with the frame chosen (sets NIMBRA_RENDERER for\n"
                 "                            the plug-in) and parameters set after the program\n"
                 "options:\n"
                 "  --plugin PATH             plug-in to load (default: the one built beside this program)\n"
                 "  --program N               factory program to select\n"
                 "  --param INDEX=VALUE       set a parameter (normalized 0..1); may repeat\n"
                 "  --block N                 block size in frames (default 512)\n"
                 "  --tail SECONDS            silence rendered after the input (default 3)\n"
                 "  --rate HZ                 rate of the generated demo signal (default 48000)\n"
                 "  --tempo BPM               tempo the host reports (default 120)\n"
                 "  --chunk-in FILE           load a saved state before rendering\n"
                 "  --chunk-out FILE          save the state after rendering\n"
                 "  --verbose                 print the plug-in's automation notifications\n");
}

// Returns false (after printing why) when an option or its value is malformed.
bool parseOptions(int argc, char** argv, host::Options& options) {
    // Starts at 2, after the program name and the command. Options and file names may be mixed:
    // "render in.wav --block 256 out.wav" gives two positional arguments and a block size of 256.
    // A repeated option replaces the earlier value, except --param, which adds to the list.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        // Returns the next argument and moves i onto it, so the loop does not read the value again
        // as an option; null when there is none left. The value is taken whatever it looks like:
        // in "--program --verbose" the second word becomes the value, and parseInt refuses it.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) return nullptr;
            return argv[++i];
        };
        const char* v = nullptr;
        bool ok = true;
        // Handled before a value is fetched, because this option takes none.
        if (arg == "--verbose") {
            options.verbose = true;
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // leading "--". An argument with a single dash counts as positional.
        if (arg.rfind("--", 0) != 0) {
            options.positional.push_back(arg);
            continue;
        }
        // Fetched before the name is looked up, so an unknown option at the very end is reported
        // as needing a value.
        if (!(v = value())) {
            std::fprintf(stderr, "nimbraverb: %s needs a value\n", arg.c_str());
            return false;
        }
        // Numbers out of range are refused and not clamped: --block 0 is an error, and 65536 is
        // the largest block. The options that take plain text leave ok true.
        if (arg == "--plugin") options.pluginPath = v;
        else if (arg == "--program") ok = parseInt(v, 0, 1 << 20, options.program);
        else if (arg == "--block") ok = parseInt(v, 1, 65536, options.blockSize);
        else if (arg == "--rate") ok = parseInt(v, 8000, 384000, options.sampleRate);
        else if (arg == "--tail") ok = parseDouble(v, 0.0, 600.0, options.tailSeconds);
        else if (arg == "--tempo") ok = parseDouble(v, 1.0, 1000.0, options.tempoBpm);
        else if (arg == "--chunk-in") options.chunkIn = v;
        else if (arg == "--chunk-out") options.chunkOut = v;
        else if (arg == "--param") {
            std::pair<int, float> p;
            // Checks only the form and a broad index limit, since the plug-in is not loaded yet;
            // applyParamOptions compares the index with the real parameter count.
            ok = parseParam(v, p);
            if (ok) options.params.push_back(p);
        } else {
            std::fprintf(stderr, "nimbraverb: unknown option %s\n", arg.c_str());
            return false;
        }
        if (!ok) {
            std::fprintf(stderr, "nimbraverb: bad value for %s: %s\n", arg.c_str(), v);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // These strings own the text that argv points to from here on, so they must stay unchanged
    // until the command returns.
    std::vector<std::string> arguments = host::programArguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    // Keeps the rule that argv[argc] is null; argc is taken from the strings and does not count
    // this entry.
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = pointers.data();
    // The count is tested first, as argv[1] may be null without a command. A missing command gives
    // exit code 2, a request for help 0.
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h")) {
        printUsage();
        return argc < 2 ? 2 : 0;
    }
    // Must come before parseOptions, which would refuse the editor's own options, such as
    // --screenshot, as unknown.
    if (!std::strcmp(argv[1], "editor")) return host::runEditorCommand(argc, argv);
    host::Options options;
    if (!parseOptions(argc, argv, options)) return 2;
    // The search runs only when --plugin gave no path.
    if (options.pluginPath.empty()) options.pluginPath = host::defaultPluginPath();
    if (options.pluginPath.empty()) {
        std::fprintf(stderr, "nimbraverb: no plug-in found beside this program; name one with --plugin PATH\n");
        return 1;
    }
    // The name is looked at last, so a mistyped command is reported only after its options parse
    // and a plug-in path is found.
    const std::string command = argv[1];
    if (command == "render") return host::runRender(options);
    if (command == "info") return host::runInfo(options);
    std::fprintf(stderr, "nimbraverb: unknown command %s\n", command.c_str());
    printUsage();
    return 2;
}
