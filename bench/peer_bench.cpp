// Speed of VST2 plug-ins side by side, through the same host code as the nimbraverb tool (the
// real boundary: VSTPluginMain, effOpen, the rate and block size, resume, processReplacing).
// Every plug-in gets the same stereo noise. Within each round every configuration renders in
// turn (starting one further each round), each right after the first configuration named, so
// that every ratio is taken from two renders moments apart: a change of the machine's load
// touches both alike.
//
//   peer_bench [--seconds S] [--rounds N] [--block N] [--rate HZ] [--programs all|LIST] [--eq24]
//              PLUGIN.so [PLUGIN.so ...]
//
// Our plug-in (unique ID 'NVER') runs each program of LIST (default all, ranked slowest first)
// and, with --eq24, Hall with all 24 post-EQ bands in use; any other plug-in runs at its
// defaults. The ratio column is the median, over the rounds, of each real-time factor over that
// of the first plug-in named in the render just before it.
// Pin the process to one core (taskset -c N) for repeatable figures.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "host/loaded_plugin.h"

namespace {

constexpr int32_t kNimbraId = ('N' << 24) | ('V' << 16) | ('E' << 8) | 'R';
constexpr int32_t kNimbraPrograms = 112;
constexpr int32_t kEqHallProgram = 3;

struct Settings {
    double seconds = 1.0;  ///< audio per configuration and round
    int rounds = 7;
    int32_t block = 512;
    float rate = 48000.0f;
    std::vector<int32_t> programs;  ///< empty: all
    bool eq24 = false;
    std::vector<std::string> plugins;
};

/// One plug-in instance in one state, and its timings.
struct Contestant {
    std::string label;
    size_t named = 0;  ///< which plug-in named, in order
    std::unique_ptr<host::LoadedPlugin> plugin;
    std::vector<double> nsPerFrame;  ///< one per render
    std::vector<double> ratios;      ///< one per round: its real-time factor over the reference's
    double median = 0.0;             ///< ns per frame
    double ratio = 0.0;              ///< median of the ratios
};

// Fixed-seed noise in -0.5..0.5, the same for every plug-in.
std::vector<float> makeNoise(size_t frames, uint32_t seed) {
    std::vector<float> samples(frames);
    for (float& s : samples) {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        s = static_cast<float>(seed >> 8) * (1.0f / 16777216.0f) - 0.5f;
    }
    return samples;
}

// Our state chunk with the equalizer block replaced: every one of the 24 bands in use,
// alternating cuts and boosts over the audible range.
std::string withFullPostEq(const std::string& chunk) {
    const size_t eq = chunk.find("EQ1 ");
    if (eq == std::string::npos) return "";
    std::ostringstream text;
    text << chunk.substr(0, eq) << "EQ1 24 100 1 400 1 1500 1 5000 1 12000 1";
    for (int band = 0; band < 24; ++band) {
        const double hz = 40.0 * std::pow(400.0, band / 23.0);
        text << ' ' << hz << ' ' << (band % 2 == 0 ? 3 : -3) << " 2 0";
    }
    text << " END";
    return text.str();
}

bool applyFullPostEq(host::LoadedPlugin& plugin) {
    void* data = nullptr;
    const VstIntPtr length = plugin.dispatch(effGetChunk, 0, 0, &data);
    if (length <= 0 || !data) return false;
    std::string chunk = withFullPostEq(std::string(static_cast<const char*>(data), static_cast<size_t>(length)));
    return !chunk.empty() && plugin.dispatch(effSetChunk, 0, static_cast<VstIntPtr>(chunk.size()), chunk.data()) == 1;
}

std::unique_ptr<host::LoadedPlugin> open(const std::string& path, const Settings& settings) {
    std::string error;
    auto plugin = host::LoadedPlugin::load(path, error);
    if (!plugin) {
        std::fprintf(stderr, "peer_bench: %s\n", error.c_str());
        return nullptr;
    }
    if (plugin->effect()->numInputs != 2 || plugin->effect()->numOutputs != 2 ||
        !(plugin->effect()->flags & effFlagsCanReplacing)) {
        std::fprintf(stderr, "peer_bench: %s is not a stereo plug-in with processReplacing\n", path.c_str());
        return nullptr;
    }
    plugin->start(settings.rate, settings.block);
    return plugin;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file name, or the whole path where two plug-ins named share a file name (two builds).
std::string labelOf(const std::string& path, const std::vector<std::string>& all) {
    const auto same = std::count_if(all.begin(), all.end(), [&](const std::string& p) { return baseName(p) == baseName(path); });
    return same > 1 ? path : baseName(path);
}

// Every configuration of every plug-in named, in order.
bool makeContestants(const Settings& settings, std::vector<Contestant>& contestants) {
    for (size_t named = 0; named < settings.plugins.size(); ++named) {
        const std::string& path = settings.plugins[named];
        const std::string label = labelOf(path, settings.plugins);
        auto first = open(path, settings);
        if (!first) return false;
        if (first->effect()->uniqueID != kNimbraId) {
            contestants.push_back({label + " (defaults)", named, std::move(first), {}, {}, 0.0, 0.0});
            continue;
        }
        first.reset();
        std::vector<int32_t> programs = settings.programs;
        if (programs.empty()) {
            for (int32_t p = 0; p < kNimbraPrograms; ++p) programs.push_back(p);
        }
        for (int32_t program : programs) {
            auto plugin = open(path, settings);
            if (!plugin) return false;
            plugin->dispatch(effSetProgram, 0, program);
            contestants.push_back({label + " program " + std::to_string(program) + " \"" +
                                       plugin->dispatchText(effGetProgramName) + "\"",
                                   named, std::move(plugin), {}, {}, 0.0, 0.0});
        }
        if (settings.eq24) {
            auto plugin = open(path, settings);
            if (!plugin) return false;
            plugin->dispatch(effSetProgram, 0, kEqHallProgram);
            if (!applyFullPostEq(*plugin)) {
                std::fprintf(stderr, "peer_bench: %s refused the 24-band state\n", path.c_str());
                return false;
            }
            contestants.push_back({label + " 24 post-EQ bands (program 3)", named, std::move(plugin), {}, {}, 0.0, 0.0});
        }
    }
    return !contestants.empty();
}

/// One block of input and output.
struct Buffers {
    explicit Buffers(int32_t block)
        : inL(static_cast<size_t>(block)), inR(inL.size()), outL(inL.size()), outR(inL.size()) {}
    std::vector<float> inL, inR, outL, outR;
};

// Renders `frames` of the noise through the plug-in; the time spent inside processReplacing.
double render(host::LoadedPlugin& plugin, const std::vector<float>& left, const std::vector<float>& right,
              size_t frames, int32_t block, Buffers& b) {
    using Clock = std::chrono::steady_clock;
    Clock::duration busy{};
    for (size_t pos = 0; pos < frames; pos += static_cast<size_t>(block)) {
        const auto n = static_cast<int32_t>(std::min(static_cast<size_t>(block), frames - pos));
        const size_t at = pos % left.size();  // the noise is a whole number of blocks long
        std::copy_n(&left[at], n, b.inL.data());
        std::copy_n(&right[at], n, b.inR.data());
        float* inputs[2] = {b.inL.data(), b.inR.data()};
        float* outputs[2] = {b.outL.data(), b.outR.data()};
        const auto start = Clock::now();
        plugin.process(inputs, outputs, n);
        busy += Clock::now() - start;
    }
    return std::chrono::duration<double, std::nano>(busy).count();
}

double medianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: peer_bench [--seconds S] [--rounds N] [--block N] [--rate HZ] [--programs all|LIST] [--eq24]\n"
                 "                  PLUGIN.so [PLUGIN.so ...]\n"
                 "  LIST is comma-separated program numbers (0..111) for our plug-in; others run at their defaults.\n");
    return 2;
}

bool parsePrograms(const std::string& text, std::vector<int32_t>& programs) {
    if (text == "all") return true;
    std::stringstream list(text);
    std::string item;
    while (std::getline(list, item, ',')) {
        char* end = nullptr;
        const long p = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != 0 || p < 0 || p >= kNimbraPrograms) return false;
        programs.push_back(static_cast<int32_t>(p));
    }
    return !programs.empty();
}

bool parse(int argc, char** argv, Settings& s) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            s.seconds = std::atof(argv[++i]);
            if (!(s.seconds > 0.0 && s.seconds <= 600.0)) return false;
        } else if (arg == "--rounds" && hasValue) {
            s.rounds = std::atoi(argv[++i]);
            if (s.rounds < 1 || s.rounds > 1000) return false;
        } else if (arg == "--block" && hasValue) {
            s.block = std::atoi(argv[++i]);
            if (s.block < 1 || s.block > 8192) return false;
        } else if (arg == "--rate" && hasValue) {
            s.rate = static_cast<float>(std::atof(argv[++i]));
            if (!(s.rate >= 8000.0f && s.rate <= 384000.0f)) return false;
        } else if (arg == "--programs" && hasValue) {
            if (!parsePrograms(argv[++i], s.programs)) return false;
        } else if (arg == "--eq24") {
            s.eq24 = true;
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            s.plugins.push_back(arg);
        }
    }
    return !s.plugins.empty();
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (!parse(argc, argv, settings)) return usage();
    std::vector<Contestant> contestants;
    if (!makeContestants(settings, contestants)) return 1;

    // Two seconds of noise, a whole number of blocks.
    const size_t noiseFrames = (static_cast<size_t>(2.0f * settings.rate) / static_cast<size_t>(settings.block) + 1) *
                               static_cast<size_t>(settings.block);
    const std::vector<float> left = makeNoise(noiseFrames, 0x2545F491u);
    const std::vector<float> right = makeNoise(noiseFrames, 0x9E3779B9u);
    Buffers buffers(settings.block);
    const auto frames = static_cast<size_t>(settings.seconds * settings.rate);

    std::printf("%zu configurations, %d rounds of %.2f s each, %.0f Hz, %d-frame blocks, stereo noise\n",
                contestants.size(), settings.rounds, settings.seconds, static_cast<double>(settings.rate), settings.block);
    std::fflush(stdout);
    for (Contestant& c : contestants) render(*c.plugin, left, right, frames / 4 + 1, settings.block, buffers);  // warm up
    Contestant& reference = contestants.front();
    const auto timed = [&](Contestant& c) {
        const double ns = render(*c.plugin, left, right, frames, settings.block, buffers) / static_cast<double>(frames);
        c.nsPerFrame.push_back(ns);
        return ns;
    };
    const size_t others = contestants.size() - 1;
    for (int round = 0; round < settings.rounds; ++round) {
        reference.ratios.push_back(1.0);
        if (others == 0) timed(reference);
        for (size_t k = 0; k < others; ++k) {
            Contestant& c = contestants[1 + (k + static_cast<size_t>(round)) % others];
            const double referenceNs = timed(reference);
            c.ratios.push_back(referenceNs / timed(c));
        }
        std::fprintf(stderr, "\rround %d of %d", round + 1, settings.rounds);
    }
    std::fprintf(stderr, "\n");

    const auto realTime = [&](double nsPerFrame) { return 1e9 / (nsPerFrame * static_cast<double>(settings.rate)); };
    for (Contestant& c : contestants) {
        c.median = medianOf(c.nsPerFrame);
        c.ratio = medianOf(c.ratios);
    }
    const std::string referenceLabel = reference.label;
    // In the order named; each plug-in's own configurations slowest first, by their ratios (the
    // figures the load moves least).
    std::stable_sort(contestants.begin() + 1, contestants.end(), [](const Contestant& a, const Contestant& b) {
        if (a.named != b.named) return a.named < b.named;
        return a.ratio < b.ratio;
    });
    std::printf("%-66s %21s %21s %19s\n", "", "real time (range)", "ns/frame (range)", "ratio (range)");
    for (const Contestant& c : contestants) {
        const auto [fastest, slowest] = std::minmax_element(c.nsPerFrame.begin(), c.nsPerFrame.end());
        const auto [lowest, highest] = std::minmax_element(c.ratios.begin(), c.ratios.end());
        std::printf("%-66s %6.1fx (%5.1f-%5.1f) %6.0f (%6.0f-%6.0f) %5.2fx (%4.2f-%4.2f)\n", c.label.substr(0, 66).c_str(),
                    realTime(c.median), realTime(*slowest), realTime(*fastest), c.median, *fastest, *slowest,
                    c.ratio, *lowest, *highest);
    }
    std::printf("ratios against %s\n", referenceLabel.c_str());
    for (Contestant& c : contestants) c.plugin->close();
    return 0;
}
