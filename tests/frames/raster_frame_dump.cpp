// raster_frame_dump FOLDER: draws the raster frame off-screen in each fixed state (shapes aliased,
// see dump_context.h) and writes FOLDER/NAME.bmp (the picture), FOLDER/NAME-without-text.bmp (the
// same frame with its text left out) and FOLDER/NAME.text (where each text went, one
// "x y width height" a line, in drawing order). Built for Linux and for Windows from the same
// code, so that raster_frame_compare can hold the two platforms' pictures against each other.

#include <cstdio>
#include <fstream>
#include <string>

#include "diagnostics/screenshot_bmp.h"
#include "editor/gdiplus/gdi_frame.h"
#include "editor/gdiplus/raster_frame.h"
#include "platform/raster_context.h"
#include "tests/frames/dump_context.h"
#include "tests/frames/raster_frame_states.h"

namespace {

constexpr platform::RasterRect kArea = editor::gdiplus::kRasterFrameArea;

struct Drawn {
    platform::FramePixels frame;
    std::vector<platform::RasterRect> textBoxes;
    int32_t status = platform::kStatusOk;
};

bool draw(const frames::RasterFrameState& state, frames::DumpContext::Text text, Drawn& drawn) {
    auto bitmap = platform::RasterBitmap::create(kArea.width, kArea.height);
    if (!bitmap) return false;
    frames::DumpContext dump(bitmap->graphics(), text);
    dump.setClipRegion({&kArea, 1});
    editor::gdiplus::drawGdiFrame(dump, frames::rasterFrameModel(state));
    dump.resetClip();
    drawn.frame = platform::FramePixels{kArea.width, kArea.height, bitmap->pixels()};
    for (uint32_t& pixel : drawn.frame.pixels) pixel &= 0xFFFFFFu;
    drawn.textBoxes = dump.textBoxes();
    drawn.status = bitmap->graphics().lastStatus();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: raster_frame_dump FOLDER\n");
        return 2;
    }
    for (const frames::RasterFrameState& state : frames::rasterFrameStates()) {
        Drawn with, without;
        if (!draw(state, frames::DumpContext::Text::drawn, with) ||
            !draw(state, frames::DumpContext::Text::left_out, without)) {
            std::fprintf(stderr, "raster_frame_dump: no %d x %d bitmap\n", kArea.width, kArea.height);
            return 1;
        }
        const std::string base = std::string(argv[1]) + "/" + state.name;
        std::ofstream boxes(base + ".text");
        for (const platform::RasterRect& r : with.textBoxes) {
            boxes << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height << '\n';
        }
        boxes.close();
        if (!boxes || !diagnostics::captureScreenshot(with.frame, base + ".bmp") ||
            !diagnostics::captureScreenshot(without.frame, base + "-without-text.bmp")) {
            std::fprintf(stderr, "raster_frame_dump: could not write %s\n", base.c_str());
            return 1;
        }
        std::printf("%s: %zu texts\n", state.name, with.textBoxes.size());
        if (with.status != platform::kStatusOk || without.status != platform::kStatusOk) {
            std::fprintf(stderr, "raster_frame_dump: %s: a drawing call failed with status %d\n", state.name,
                         with.status != platform::kStatusOk ? with.status : without.status);
            return 1;
        }
    }
    std::printf("sans-serif family: %s\n", platform::genericSansSerifFamily().c_str());
    return 0;
}
