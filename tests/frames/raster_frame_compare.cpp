// raster_frame_compare [--state NAME] REFERENCE_FOLDER OTHER_FOLDER [DIFFERENCE_FOLDER]: holds each
// state's picture from raster_frame_dump on one platform against the other's, and fails when they
// differ by more than the tolerances below. With --state only that state is compared. With a third
// folder it writes NAME-difference.bmp there: shape pixels out of tolerance red, text pixels that
// differ yellow, the rest dimmed.
// Each folder holds NAME.bmp, NAME-without-text.bmp and NAME.text as raster_frame_dump writes them.
//
// Tolerances. The two platforms draw the same calls (shapes aliased on both, see dump_context.h)
// with different rasterisers and fonts:
// - Shapes (every pixel outside the text zone): a pixel agrees when each channel lies within
//   kLevels of the other picture's channel range over the 3 x 3 pixels around it, both ways. This
//   passes an edge or a line that one rasteriser rounds to the next pixel, but not a colour, a
//   fill or a shape that one picture lacks. At most kShapeShare of them may disagree (single
//   pixels where a curve's aliasing lands differently).
// - Text (the zone where either platform drew text, grown by kTextMargin pixels): glyph shapes,
//   hinting and metrics differ (and Wine has no font with the symbols, which it draws as boxes),
//   so text is not compared pixel by pixel. Instead each text (the same call on both platforms,
//   paired by drawing order) must ink pixels on both or on neither: the pixels in its box that
//   differ by more than kLevels from the picture drawn without text. Their counts may differ by
//   at most a factor kInkRatio and their mean colours by at most kInkLevels per channel, which
//   catches a text missing, misplaced by more than its size, or drawn in another colour.
// - Translucent gradients (kGradientZones): the analyzer's bars fill with a gradient from alpha
//   0x78 to 0xF0, which Wine's GDI+ interpolates premultiplied and Cairo straight, up to about
//   25 levels apart; there shapes are held to kGradientLevels instead of kLevels.
// - The outermost ring of pixels is not compared: the frame's outline is a 1-pixel pen centred on
//   the image's edge, and a half-pixel rounding decides whether it lands inside.
// - The screen path (editor_screenshot: the real editor window under Wine, its NAME.bmp taken from
//   the screen, the text boxes and the picture without text from the Windows dump of that state):
//   the window's region rounds its corners (a 12 x 12 ellipse), so the screen shows the host's
//   background in the 32 corner pixels outside it, 4 of them inside the outermost ring. That adds
//   about ten pixels out of tolerance, within kShapeShare; measured here, nothing else on the
//   screen differs from the off-screen Windows picture.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/frames/raster_frame_states.h"

namespace {

constexpr int kLevels = 10;
constexpr double kShapeShare = 0.0005;
constexpr double kInkRatio = 2.0;
constexpr int kInkLevels = 40;
constexpr int kTextMargin = 2;
constexpr int kGradientLevels = 32;

struct Zone {
    const char* state;
    int x, y, width, height;
};
// Where the analyzer's bars show around the opaque topology view (the states with a spectrum).
constexpr Zone kGradientZones[] = {{"cathedral", 12, 236, 1156, 76}, {"cathedral", 12, 536, 1156, 134}};

bool inGradientZone(const char* state, int x, int y) {
    for (const Zone& z : kGradientZones) {
        if (std::string_view(z.state) == state && x >= z.x && x < z.x + z.width && y >= z.y && y < z.y + z.height) {
            return true;
        }
    }
    return false;
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, rows top-down
    uint32_t at(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// A 24-bit bottom-up BMP as raster_frame_dump writes it; false for anything else.
bool readBmp(const std::string& path, Picture& picture) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    const std::string b = content.str();
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || (le32(b, 28) & 0xFFFF) != 24) return false;
    const auto width = static_cast<int32_t>(le32(b, 18));
    const auto height = static_cast<int32_t>(le32(b, 22));
    const size_t offset = le32(b, 10);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return false;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    if (b.size() < offset + stride * static_cast<size_t>(height)) return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const size_t row = offset + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const size_t p = row + static_cast<size_t>(x) * 3;
            picture.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint32_t>(static_cast<unsigned char>(b[p])) |
                static_cast<uint32_t>(static_cast<unsigned char>(b[p + 1])) << 8 |
                static_cast<uint32_t>(static_cast<unsigned char>(b[p + 2])) << 16;
        }
    }
    return true;
}

struct Box {
    int x0, y0, x1, y1;  // grown by the margin, inside the picture
};

// The boxes of NAME.text, in drawing order.
bool readBoxes(const std::string& path, int width, int height, std::vector<Box>& boxes) {
    std::ifstream file(path);
    if (!file) return false;
    int x = 0, y = 0, w = 0, h = 0;
    while (file >> x >> y >> w >> h) {
        boxes.push_back({std::clamp(x - kTextMargin, 0, width), std::clamp(y - kTextMargin, 0, height),
                         std::clamp(x + w + kTextMargin, 0, width), std::clamp(y + h + kTextMargin, 0, height)});
    }
    return true;
}

void markTextZone(const std::vector<Box>& boxes, int width, std::vector<uint8_t>& zone) {
    for (const Box& b : boxes)
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) zone[static_cast<size_t>(y) * static_cast<size_t>(width) + x] = 1;
}

int channel(uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); }

int largestChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (const int shift : {16, 8, 0}) worst = std::max(worst, std::abs(channel(a, shift) - channel(b, shift)));
    return worst;
}

// Whether the pixel of `a` at (x, y) lies, channel by channel, within the range of `b`'s 3 x 3
// pixels around it (widened by the tolerance).
bool withinNeighbourhood(const Picture& a, const Picture& b, int x, int y, int levels) {
    const uint32_t p = a.at(x, y);
    for (const int shift : {16, 8, 0}) {
        int low = 255, high = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= b.width || ny >= b.height) continue;
                const int c = channel(b.at(nx, ny), shift);
                low = std::min(low, c), high = std::max(high, c);
            }
        }
        const int c = channel(p, shift);
        if (c < low - levels || c > high + levels) return false;
    }
    return true;
}

bool writeBmp(const std::string& path, const Picture& picture) {
    const size_t stride = (static_cast<size_t>(picture.width) * 3 + 3) / 4 * 4;
    const size_t size = 54 + stride * static_cast<size_t>(picture.height);
    std::string b(size, '\0');
    auto put = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i) & 0xFF);
    };
    b[0] = 'B', b[1] = 'M';
    put(2, static_cast<uint32_t>(size)), put(10, 54), put(14, 40);
    put(18, static_cast<uint32_t>(picture.width)), put(22, static_cast<uint32_t>(picture.height));
    put(26, 1 | 24 << 16);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t c = picture.at(x, y);
            const size_t p = 54 + stride * static_cast<size_t>(picture.height - 1 - y) + static_cast<size_t>(x) * 3;
            b[p] = static_cast<char>(c & 0xFF), b[p + 1] = static_cast<char>(c >> 8 & 0xFF);
            b[p + 2] = static_cast<char>(c >> 16 & 0xFF);
        }
    }
    std::ofstream file(path, std::ios::binary);
    file << b;
    return static_cast<bool>(file);
}

// Pixels outside the text zone out of tolerance, and how many were compared.
struct ShapeOutcome {
    long compared = 0, off = 0;
    bool pass() const { return off <= kShapeShare * static_cast<double>(compared); }
};

ShapeOutcome compareShapes(const char* state, const Picture& a, const Picture& b, const std::vector<uint8_t>& textZone,
                           Picture* difference) {
    ShapeOutcome o;
    for (int y = 1; y + 1 < a.height; ++y) {
        for (int x = 1; x + 1 < a.width; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(a.width) + static_cast<size_t>(x);
            bool off = false;
            if (textZone[i] != 0) {
                off = largestChannelDifference(a.at(x, y), b.at(x, y)) > kLevels;
            } else {
                ++o.compared;
                const int levels = inGradientZone(state, x, y) ? kGradientLevels : kLevels;
                off = !withinNeighbourhood(a, b, x, y, levels) || !withinNeighbourhood(b, a, x, y, levels);
                o.off += off ? 1 : 0;
            }
            if (difference != nullptr) {
                difference->pixels[i] = !off ? (a.pixels[i] >> 2) & 0x3F3F3Fu : textZone[i] != 0 ? 0xFFFF00u : 0xFF0000u;
            }
        }
    }
    return o;
}

// The pixels one text inked in its box: those that differ from the picture without text.
struct Ink {
    long count = 0;
    double red = 0, green = 0, blue = 0;  // their mean colour
};

Ink inkIn(const Picture& with, const Picture& without, const Box& box) {
    Ink ink;
    for (int y = box.y0; y < box.y1; ++y) {
        for (int x = box.x0; x < box.x1; ++x) {
            const uint32_t p = with.at(x, y);
            if (largestChannelDifference(p, without.at(x, y)) <= kLevels) continue;
            ++ink.count;
            ink.red += channel(p, 16), ink.green += channel(p, 8), ink.blue += channel(p, 0);
        }
    }
    if (ink.count > 0) ink.red /= ink.count, ink.green /= ink.count, ink.blue /= ink.count;
    return ink;
}

bool inksAgree(const Ink& a, const Ink& b) {
    if (a.count == 0 || b.count == 0) return a.count == b.count;
    const double ratio = static_cast<double>(std::max(a.count, b.count)) / static_cast<double>(std::min(a.count, b.count));
    return ratio <= kInkRatio && std::abs(a.red - b.red) <= kInkLevels && std::abs(a.green - b.green) <= kInkLevels &&
           std::abs(a.blue - b.blue) <= kInkLevels;
}

// One platform's pictures and text boxes of a state.
struct Dump {
    Picture with, without;
    std::vector<Box> boxes;
    bool read(const std::string& base) {
        return readBmp(base + ".bmp", with) && readBmp(base + "-without-text.bmp", without) &&
               with.width == without.width && with.height == without.height &&
               readBoxes(base + ".text", with.width, with.height, boxes);
    }
};

// Texts whose inks disagree; each is printed.
int compareTexts(const char* state, const Dump& a, const Dump& b) {
    int disagreeing = 0;
    for (size_t i = 0; i < a.boxes.size(); ++i) {
        const Box box{std::min(a.boxes[i].x0, b.boxes[i].x0), std::min(a.boxes[i].y0, b.boxes[i].y0),
                      std::max(a.boxes[i].x1, b.boxes[i].x1), std::max(a.boxes[i].y1, b.boxes[i].y1)};
        const Ink inkA = inkIn(a.with, a.without, box), inkB = inkIn(b.with, b.without, box);
        if (inksAgree(inkA, inkB)) continue;
        ++disagreeing;
        std::printf("  %s: text %zu in (%d, %d)-(%d, %d): %ld pixels of (%.0f, %.0f, %.0f) against %ld of "
                    "(%.0f, %.0f, %.0f)\n",
                    state, i, box.x0, box.y0, box.x1, box.y1, inkA.count, inkA.red, inkA.green, inkA.blue,
                    inkB.count, inkB.red, inkB.green, inkB.blue);
    }
    return disagreeing;
}

}  // namespace

int main(int argc, char** argv) {
    std::string_view onlyState;
    if (argc >= 3 && std::string_view(argv[1]) == "--state") {
        onlyState = argv[2];
        argc -= 2, argv += 2;
    }
    const auto states = frames::rasterFrameStates();
    const bool known = onlyState.empty() || std::any_of(states.begin(), states.end(), [&](const auto& state) {
        return onlyState == state.name;
    });
    if ((argc != 3 && argc != 4) || !known) {
        std::fprintf(stderr,
                     "usage: raster_frame_compare [--state NAME] REFERENCE_FOLDER OTHER_FOLDER [DIFFERENCE_FOLDER]\n");
        return 2;
    }
    bool allPass = true;
    for (const frames::RasterFrameState& state : states) {
        if (!onlyState.empty() && onlyState != state.name) continue;
        Dump a, b;
        if (!a.read(std::string(argv[1]) + "/" + state.name) || !b.read(std::string(argv[2]) + "/" + state.name) ||
            a.with.width != b.with.width || a.with.height != b.with.height) {
            std::printf("%s: the pictures could not be read or differ in size: FAILED\n", state.name);
            allPass = false;
            continue;
        }
        if (a.boxes.size() != b.boxes.size()) {
            std::printf("%s: %zu texts drawn against %zu: FAILED\n", state.name, a.boxes.size(), b.boxes.size());
            allPass = false;
            continue;
        }
        std::vector<uint8_t> zone(a.with.pixels.size(), 0);
        markTextZone(a.boxes, a.with.width, zone);
        markTextZone(b.boxes, a.with.width, zone);
        Picture difference = a.with;
        const ShapeOutcome shapes = compareShapes(state.name, a.with, b.with, zone, argc == 4 ? &difference : nullptr);
        if (argc == 4) writeBmp(std::string(argv[3]) + "/" + state.name + "-difference.bmp", difference);
        const int texts = compareTexts(state.name, a, b);
        const bool pass = shapes.pass() && texts == 0;
        std::printf("%s: shapes %ld of %ld pixels out of tolerance (%.3f %%, at most %.2f %%); %d of %zu texts "
                    "disagree: %s\n",
                    state.name, shapes.off, shapes.compared,
                    100.0 * static_cast<double>(shapes.off) / static_cast<double>(std::max(shapes.compared, 1L)),
                    100.0 * kShapeShare, texts, a.boxes.size(), pass ? "ok" : "FAILED");
        allPass = allPass && pass;
    }
    return allPass ? 0 : 1;
}
