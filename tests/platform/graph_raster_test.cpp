// The canvas's fast verbs for graphs, arcs and rings draw what the general path verbs draw for the same
// figures, within a few levels at the edges of translucent strokes; they keep to the clip and the
// transform, and hand what they cannot take (a line that turns back, a rotation) to the paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/vector_canvas.h"

namespace {

using platform::Colour;
using platform::GraphPen;
using platform::OffscreenImage;
using platform::Paint;
using platform::Path;
using platform::Point;
using platform::VectorCanvas;

constexpr int kWidth = 300;
constexpr int kHeight = 200;

int channelDifference(uint32_t a, uint32_t b) {
    int largest = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        largest =
            std::max(largest, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    }
    return largest;
}

/// Draws the same picture twice over a dark background, once each way, and returns the largest
/// channel difference.
int largestDifference(const std::function<void(VectorCanvas&)>& fast, const std::function<void(VectorCanvas&)>& path) {
    auto a = OffscreenImage::create(kWidth, kHeight);
    auto b = OffscreenImage::create(kWidth, kHeight);
    for (auto* image : {a.get(), b.get()}) image->canvas().clear(platform::colour255(8, 10, 16));
    fast(a->canvas());
    path(b->canvas());
    const std::vector<uint32_t> pa = a->pixels();
    const std::vector<uint32_t> pb = b->pixels();
    int largest = 0;
    for (size_t i = 0; i < pa.size(); ++i) largest = std::max(largest, channelDifference(pa[i], pb[i]));
    return largest;
}

/// A wavy graph across the image: steep and flat stretches, peaks and a plateau.
std::vector<Point> wavyGraph() {
    std::vector<Point> points;
    for (int i = 0; i <= 64; ++i) {
        const float x = 10.0f + 4.3f * static_cast<float>(i);
        const float y = 100.0f +
                        60.0f * std::sin(0.35f * static_cast<float>(i)) * std::cos(0.11f * static_cast<float>(i)) +
                        (i > 40 && i < 48 ? -30.0f : 0.0f);
        points.push_back({x, y});
    }
    return points;
}

Path asPath(const std::vector<Point>& points) {
    Path path;
    path.polyline(points);
    return path;
}

// The pens of a spectrum trail and glow: translucent, a wide one under a narrow one.
const std::array<GraphPen, 2> kPens{
    {{platform::colour255(232, 186, 118, 0.32f), 7.0f}, {platform::colour255(255, 240, 212, 0.2f), 1.25f}}};

TEST(GraphRaster, AGraphStrokeDrawsWhatThePathStrokeDraws) {
    // Along the line a pixel's coverage is within 0.06 of its exact share; at the sharp corners
    // of the plateau's steps the nearer segment's band stands for the union of two, within 0.2.
    // With these pens (opacity 0.32 over 0.2) that is 8 and 16 levels at most.
    std::vector<Point> smooth = wavyGraph();
    for (size_t i = 41; i < 48; ++i) smooth[i].y += 30.0f;
    for (const auto& entry : {std::pair{smooth, 8}, std::pair{wavyGraph(), 16}}) {
        // Plain names, not a structured binding: clang 14 cannot capture those in a lambda.
        const std::vector<Point>& graph = entry.first;
        const int tolerance = entry.second;
        EXPECT_LE(largestDifference([&](VectorCanvas& c) { c.strokeGraph(graph, kPens); },
                                    [&](VectorCanvas& c) {
                                        for (const GraphPen& pen : kPens) {
                                            c.strokePath(asPath(graph), pen.colour, pen.width);
                                        }
                                    }),
                  tolerance);
    }
}

TEST(GraphRaster, AGraphStrokeDrawsTheSameWhateverWasStrokedBefore) {
    // The rasteriser keeps its working memory from one stroke to the next. A steep graph to the
    // image's right edge (its last columns fewer than a block's four), then a gentle one: the
    // second must come out as it does on its own.
    std::vector<Point> steep;
    for (int i = 0; i <= 40; ++i) {
        steep.push_back({static_cast<float>(7 * i) + 3.0f, i % 2 == 0 ? 20.0f : 180.0f});
    }
    steep.back().x = static_cast<float>(kWidth);
    const std::vector<Point> gentle = wavyGraph();
    auto draw = [&](const std::vector<std::vector<Point>>& graphs) {
        auto image = OffscreenImage::create(kWidth, kHeight);
        image->canvas().clear(platform::colour255(8, 10, 16));
        for (const auto& graph : graphs) image->canvas().strokeGraph(graph, kPens);
        return image->pixels();
    };
    const std::vector<uint32_t> alone = draw({gentle});
    auto other = OffscreenImage::create(kWidth, kHeight);
    other->canvas().strokeGraph(steep, kPens);
    EXPECT_EQ(draw({gentle}), alone);
    // And the steep one reached its last column.
    EXPECT_NE(other->pixel(kWidth - 2, 30), 0u);
}

TEST(GraphRaster, ARingArcDrawsWhatThePathArcDraws) {
    struct Arc {
        float startDeg, sweepDeg, radius, width;
    };
    const std::vector<Arc> arcs{
        {200.0f, 140.0f, 80.0f, 6.0f}, {20.0f, 124.0f, 120.0f, 1.4f}, {-30.0f, 250.0f, 60.0f, 3.0f}};
    for (const Arc& arc : arcs) {
        const Paint paint = platform::colour255(238, 190, 120, 0.3f);
        const float start = arc.startDeg * 3.14159265f / 180.0f;
        const float sweep = arc.sweepDeg * 3.14159265f / 180.0f;
        EXPECT_LE(largestDifference(
                      [&](VectorCanvas& c) {
                          c.strokeArc({150.0f, 110.0f}, arc.radius, start, sweep, paint, arc.width);
                      },
                      [&](VectorCanvas& c) {
                          c.VectorCanvas::strokeArc({150.0f, 110.0f}, arc.radius, start, sweep, paint, arc.width);
                      }),
                  8)
            << arc.startDeg << "° + " << arc.sweepDeg << "°";
    }
}

TEST(GraphRaster, AnEllipseRingDrawsWhatThePathEllipseDraws) {
    struct Ring {
        float radiusX, radiusY, width, opacity;
        int tolerance;
    };
    // A ripple's glow and line, a rim and a wide faint ring. The wide ones' coverage comes from
    // their distance to the curve (within 0.06 of the exact share); the thin ones take the exact
    // share of a straight band, where the path's scan converter, which samples a pixel at a few
    // subsample rows, is off by up to 1/30 of the opacity at each near-level edge: two of them in
    // one pixel, 14 levels at these opacities.
    const std::vector<Ring> rings{{90.0f, 64.8f, 6.5f, 0.26f, 6},
                                  {90.0f, 64.8f, 1.55f, 0.78f, 14},
                                  {70.0f, 70.0f, 2.0f, 0.82f, 14},
                                  {130.0f, 80.6f, 5.0f, 0.22f, 6},
                                  {28.0f, 20.2f, 4.0f, 0.3f, 8}};
    for (const Ring& ring : rings) {
        const Paint paint = platform::colour255(60, 220, 240, ring.opacity);
        EXPECT_LE(largestDifference(
                      [&](VectorCanvas& c) {
                          c.strokeEllipseRing({150.0f, 100.0f}, ring.radiusX, ring.radiusY, paint, ring.width);
                      },
                      [&](VectorCanvas& c) {
                          c.strokeEllipse({150.0f, 100.0f}, ring.radiusX, ring.radiusY, paint, ring.width);
                      }),
                  ring.tolerance)
            << ring.radiusX << " x " << ring.radiusY << ", " << ring.width << " px";
    }
}

TEST(GraphRaster, TheAreaUnderAGraphIsFilledAsThePathFillsItInsideItsEdge) {
    const std::vector<Point> graph = wavyGraph();
    const Paint gradient = Paint::linear({0.0f, 40.0f}, {0.0f, 190.0f},
                                         {platform::GradientStop{0.0f, platform::colour255(232, 186, 118, 0.34f)},
                                          platform::GradientStop{1.0f, platform::colour255(232, 186, 118, 0.02f)}});
    auto fast = OffscreenImage::create(kWidth, kHeight);
    auto path = OffscreenImage::create(kWidth, kHeight);
    const Colour background = platform::colour255(8, 10, 16);
    fast->canvas().clear(background);
    path->canvas().clear(background);
    fast->canvas().fillUnderGraph(graph, 190.0f, gradient);
    path->canvas().VectorCanvas::fillUnderGraph(graph, 190.0f, gradient);
    // Away from the graph's own edge (which a stroke of the graph covers) the two agree.
    auto nearGraph = [&](int x, int y) {
        const Point p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
        for (size_t i = 0; i + 1 < graph.size(); ++i) {
            const Point a = graph[i];
            const Point b = graph[i + 1];
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
            if (std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) < 2.0f) return true;
        }
        return false;
    };
    int largest = 0;
    int compared = 0;
    for (int y = 0; y < kHeight; ++y) {
        // The figure's upright sides stand at x 10 and 285.2.
        for (int x = 12; x < 283; ++x) {
            if (nearGraph(x, y)) continue;
            largest = std::max(largest, channelDifference(fast->pixel(x, y), path->pixel(x, y)));
            compared += fast->pixel(x, y) != fast->pixel(0, 0) ? 1 : 0;
        }
    }
    EXPECT_LE(largest, 2);
    EXPECT_GT(compared, 20000) << "the area was filled";
}

TEST(GraphRaster, TheFastVerbsKeepToTheClipAndTheTransform) {
    const std::vector<Point> graph = wavyGraph();
    const std::vector<std::function<void(VectorCanvas&)>> drawings{
        [&](VectorCanvas& c) { c.strokeGraph(graph, kPens); },
        [&](VectorCanvas& c) {
            c.strokeArc({100.0f, 100.0f}, 70.0f, 3.5f, 2.4f, platform::colour255(255, 255, 255, 0.5f), 5.0f);
        },
        [&](VectorCanvas& c) { c.fillUnderGraph(graph, 190.0f, platform::colour255(255, 255, 255, 0.5f)); },
        [&](VectorCanvas& c) {
            c.strokeEllipseRing({110.0f, 110.0f}, 60.0f, 45.0f, platform::colour255(255, 255, 255, 0.5f), 4.0f);
        },
    };
    for (size_t d = 0; d < drawings.size(); ++d) {
        auto image = OffscreenImage::create(kWidth, kHeight);
        VectorCanvas& canvas = image->canvas();
        canvas.save();
        canvas.translate(40.0f, -20.0f);
        canvas.clipRect({60.0f, 60.0f, 160.0f, 140.0f});  // (100, 40)-(200, 120) on the image
        drawings[d](canvas);
        canvas.restore();
        bool inside = false;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool clipped = x >= 100 && x < 200 && y >= 40 && y < 120;
                if (clipped) {
                    inside = inside || image->pixel(x, y) != 0;
                } else {
                    ASSERT_EQ(image->pixel(x, y), 0u) << "drawing " << d << " left the clip at " << x << "," << y;
                }
            }
        }
        EXPECT_TRUE(inside) << "drawing " << d << " drew inside the clip";
    }
}

TEST(GraphRaster, WhatTheFastVerbsCannotTakeIsDrawnAsAPath) {
    std::vector<Point> turningBack = wavyGraph();
    std::reverse(turningBack.begin() + 20, turningBack.end());  // x no longer grows
    EXPECT_EQ(largestDifference([&](VectorCanvas& c) { c.strokeGraph(turningBack, kPens); },
                                [&](VectorCanvas& c) {
                                    for (const GraphPen& pen : kPens) {
                                        c.strokePath(asPath(turningBack), pen.colour, pen.width);
                                    }
                                }),
              0);
    std::vector<Point> farOut = wavyGraph();
    farOut.push_back({5e6f, 100.0f});  // beyond what the rasteriser takes
    EXPECT_EQ(largestDifference([&](VectorCanvas& c) { c.strokeGraph(farOut, kPens); },
                                [&](VectorCanvas& c) {
                                    for (const GraphPen& pen : kPens) {
                                        c.strokePath(asPath(farOut), pen.colour, pen.width);
                                    }
                                }),
              0);
    const std::vector<Point> graph = wavyGraph();
    auto rotated = [&](VectorCanvas& c) {
        c.translate(150.0f, 100.0f);
        c.rotate(0.3f);
        c.translate(-150.0f, -100.0f);
    };
    EXPECT_EQ(largestDifference(
                  [&](VectorCanvas& c) {
                      rotated(c);
                      c.strokeGraph(graph, kPens);
                  },
                  [&](VectorCanvas& c) {
                      rotated(c);
                      for (const GraphPen& pen : kPens) c.strokePath(asPath(graph), pen.colour, pen.width);
                  }),
              0);
    // Rings too flat or too small for the distance estimate, paints not solid, and a ring too large.
    const Paint gradient = Paint::linear({0.0f, 40.0f}, {0.0f, 160.0f},
                                         {platform::GradientStop{0.0f, platform::colour255(60, 220, 240, 0.6f)},
                                          platform::GradientStop{1.0f, platform::colour255(60, 220, 240, 0.1f)}});
    const Paint solid = platform::colour255(60, 220, 240, 0.6f);
    struct Ring {
        float radiusX, radiusY, width;
        const Paint* paint;
    };
    for (const Ring& ring : {Ring{120.0f, 40.0f, 3.0f, &solid}, Ring{6.0f, 5.0f, 3.0f, &solid},
                             Ring{80.0f, 60.0f, 3.0f, &gradient}, Ring{2e6f, 2e6f, 3.0f, &solid}}) {
        EXPECT_EQ(largestDifference(
                      [&](VectorCanvas& c) {
                          c.strokeEllipseRing({150.0f, 100.0f}, ring.radiusX, ring.radiusY, *ring.paint, ring.width);
                      },
                      [&](VectorCanvas& c) {
                          c.strokeEllipse({150.0f, 100.0f}, ring.radiusX, ring.radiusY, *ring.paint, ring.width);
                      }),
                  0)
            << ring.radiusX << " x " << ring.radiusY;
    }
}

}  // namespace
