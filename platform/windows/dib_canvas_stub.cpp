// The vector canvas of the Windows build is not there yet: the window's canvas draws no vector
// frame (ready() is false, so the editor paints its raster frame) and only takes the raster
// frame's copies into the back buffer.
#include <algorithm>

#include "platform/raster_context.h"
#include "platform/windows/dib_canvas.h"

namespace platform {

namespace {

// Keeps the size and a pointer to the caller's pixels, and writes to them only in copyFromRaster.
// The state, drawing and layer calls do nothing, so callers can run their usual sequence without
// checking first.
class RasterOnlyCanvas final : public VectorCanvas {
public:
    RasterOnlyCanvas(uint32_t* pixels, int width, int height) : pixels_(pixels), width_(width), height_(height) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    void save() override {}
    void restore() override {}
    void clipRect(const Rect&) override {}
    void translate(float, float) override {}
    void scale(float, float) override {}
    void rotate(float) override {}
    void clear(Colour) override {}
    void fillRect(const Rect&, const Paint&) override {}
    void fillRoundedRect(const Rect&, float, const Paint&) override {}
    void strokeRoundedRect(const Rect&, float, const Paint&, float, StrokeStyle) override {}
    void fillEllipse(Point, float, float, const Paint&) override {}
    void strokeEllipse(Point, float, float, const Paint&, float, StrokeStyle) override {}
    void fillRing(Point, float, float, const Paint&) override {}
    void strokeLine(Point, Point, const Paint&, float, StrokeStyle) override {}
    void fillPath(const Path&, const Paint&) override {}
    void strokePath(const Path&, const Paint&, float, StrokeStyle) override {}
    void drawText(std::string_view, const Rect&, const TextFormat&, Colour, TextAlign) override {}
    // A default-constructed extent, whatever the text, so layout must not rely on it while ready()
    // is false.
    TextExtent measureText(std::string_view, const TextFormat&) override { return {}; }
    // Callers must expect null here, as no layer can be made.
    std::unique_ptr<Layer> createLayer(int, int) override { return nullptr; }
    void drawLayer(const Layer&, Point, float) override {}
    bool ready() const override { return false; }

    // Copies the part of the area that lies in both the bitmap and the buffer, to the same
    // coordinates in each. Nothing is scaled or blended; the old pixels are replaced.
    void copyFromRaster(const RasterBitmap& bitmap, const RasterRect& area) override {
        const int left = std::max(area.x, 0);
        const int top = std::max(area.y, 0);
        // The right and bottom edges are exclusive. An area at x = -5 with width 20 gives left 0
        // and right 15; in a buffer 12 wide, right becomes 12.
        const int right = std::min({area.x + area.width, width_, bitmap.width()});
        const int bottom = std::min({area.y + area.height, height_, bitmap.height()});
        // Leaves before the pixels are fetched when nothing overlaps, which also covers areas with
        // zero or negative size.
        if (right <= left || bottom <= top) return;
        const std::vector<uint32_t> source = bitmap.pixels();
        const auto stride = static_cast<std::size_t>(bitmap.width());
        for (int y = top; y < bottom; ++y) {
            // The rows of the two buffers differ in length when the widths differ, so each side
            // steps by its own width. For y = 2, a bitmap 100 wide starts at word 200 and a buffer
            // 80 wide at word 160.
            const uint32_t* from = source.data() + static_cast<std::size_t>(y) * stride;
            uint32_t* to = pixels_ + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
            std::copy(from + left, from + right, to + left);
        }
    }

private:
    // Not owned: the memory must outlive the canvas and hold at least width × height words.
    uint32_t* pixels_;
    const int width_;
    const int height_;
};

}  // namespace

std::unique_ptr<VectorCanvas> createDibCanvas(HDC, uint32_t* pixels, int width, int height) {
    // Refuses a null buffer or an empty size, so the canvas itself never has to test for them.
    if (pixels == nullptr || width < 1 || height < 1) return nullptr;
    return std::make_unique<RasterOnlyCanvas>(pixels, width, height);
}

}  // namespace platform
