#pragma once
// A canvas that forwards every verb to a real one and counts how often each layer it made was
// cleared (the vector frame clears a layer once per redraw). It can also refuse to make layers.

#include <map>
#include <memory>

#include "platform/vector_canvas.h"

namespace editor_test {

class CountingCanvas;

/// A layer of a CountingCanvas: the real layer and the counting canvas drawing into it.
class CountingLayer final : public platform::Layer {
public:
    CountingLayer(std::unique_ptr<platform::Layer> real, int& clears);
    platform::VectorCanvas& canvas() override;
    int width() const override { return real_->width(); }
    int height() const override { return real_->height(); }
    const platform::Layer& real() const { return *real_; }

private:
    std::unique_ptr<platform::Layer> real_;
    std::unique_ptr<CountingCanvas> canvas_;
};

class CountingCanvas final : public platform::VectorCanvas {
public:
    /// Forwards to `real`; `clears` counts this canvas's clear() calls.
    CountingCanvas(platform::VectorCanvas& real, int* clears = nullptr) : real_(real), clears_(clears) {}

    bool refuseLayers = false;
    bool reportNotReady = false;  ///< pretends the vector canvas could not be set up
    bool reportFailure = false;   ///< pretends the vector frame failed
    /// Redraw count of the layers made so far, by height (258: static, 740: EQ).
    std::map<int, int> layerClears;
    int layersMade = 0;

    int width() const override { return real_.width(); }
    int height() const override { return real_.height(); }
    void save() override { real_.save(); }
    void restore() override { real_.restore(); }
    void clipRect(const platform::Rect& r) override { real_.clipRect(r); }
    void translate(float dx, float dy) override { real_.translate(dx, dy); }
    void scale(float sx, float sy) override { real_.scale(sx, sy); }
    void rotate(float radians) override { real_.rotate(radians); }
    void clear(platform::Colour c) override {
        if (clears_) ++*clears_;
        real_.clear(c);
    }
    void fillRect(const platform::Rect& r, const platform::Paint& p) override { real_.fillRect(r, p); }
    void fillRoundedRect(const platform::Rect& r, float radius, const platform::Paint& p) override {
        real_.fillRoundedRect(r, radius, p);
    }
    void strokeRoundedRect(const platform::Rect& r, float radius, const platform::Paint& p, float w,
                           platform::StrokeStyle s) override {
        real_.strokeRoundedRect(r, radius, p, w, s);
    }
    void fillEllipse(platform::Point c, float rx, float ry, const platform::Paint& p) override {
        real_.fillEllipse(c, rx, ry, p);
    }
    void strokeEllipse(platform::Point c, float rx, float ry, const platform::Paint& p, float w,
                       platform::StrokeStyle s) override {
        real_.strokeEllipse(c, rx, ry, p, w, s);
    }
    void fillRing(platform::Point c, float outer, float inner, const platform::Paint& p) override {
        real_.fillRing(c, outer, inner, p);
    }
    void strokeLine(platform::Point a, platform::Point b, const platform::Paint& p, float w,
                    platform::StrokeStyle s) override {
        real_.strokeLine(a, b, p, w, s);
    }
    void fillPath(const platform::Path& path, const platform::Paint& p) override { real_.fillPath(path, p); }
    void strokeGraph(std::span<const platform::Point> points, std::span<const platform::GraphPen> pens) override {
        real_.strokeGraph(points, pens);
    }
    void strokeArc(platform::Point c, float r, float start, float sweep, const platform::Paint& p, float w) override {
        real_.strokeArc(c, r, start, sweep, p, w);
    }
    void strokeEllipseRing(platform::Point c, float rx, float ry, const platform::Paint& p, float w) override {
        real_.strokeEllipseRing(c, rx, ry, p, w);
    }
    void fillUnderGraph(std::span<const platform::Point> points, float baseline, const platform::Paint& p) override {
        real_.fillUnderGraph(points, baseline, p);
    }
    void strokePath(const platform::Path& path, const platform::Paint& p, float w, platform::StrokeStyle s) override {
        real_.strokePath(path, p, w, s);
    }
    void drawText(std::string_view t, const platform::Rect& r, const platform::TextFormat& f, platform::Colour c,
                  platform::TextAlign a) override {
        real_.drawText(t, r, f, c, a);
    }
    using platform::VectorCanvas::drawText;
    bool ready() const override { return !reportNotReady && real_.ready(); }
    bool failed() const override { return reportFailure || real_.failed(); }
    void copyFromRaster(const platform::RasterBitmap& b, const platform::RasterRect& a) override {
        real_.copyFromRaster(b, a);
    }
    platform::TextExtent measureText(std::string_view t, const platform::TextFormat& f) override {
        return real_.measureText(t, f);
    }
    std::unique_ptr<platform::Layer> createLayer(int w, int h) override {
        if (refuseLayers) return nullptr;
        auto real = real_.createLayer(w, h);
        if (!real) return nullptr;
        ++layersMade;
        return std::make_unique<CountingLayer>(std::move(real), layerClears[h]);
    }
    void drawLayer(const platform::Layer& layer, platform::Point at, float opacity) override {
        real_.drawLayer(static_cast<const CountingLayer&>(layer).real(), at, opacity);
    }

private:
    platform::VectorCanvas& real_;
    int* clears_;
};

inline CountingLayer::CountingLayer(std::unique_ptr<platform::Layer> real, int& clears)
    : real_(std::move(real)), canvas_(std::make_unique<CountingCanvas>(real_->canvas(), &clears)) {}

inline platform::VectorCanvas& CountingLayer::canvas() { return *canvas_; }

}  // namespace editor_test
