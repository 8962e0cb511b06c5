/*
 * Draws the nodes straight from the model, keeping nothing between calls. Each node's centre comes
 * from the layout functions, and its ring, stem or tag is placed from that centre. A node's look
 * follows from comparing its code, 10 plus the index for decay nodes and 20 plus the index for
 * post bands, with the model's drag and hover values; post bands also check the selected band.
 */
#include "editor/vector/eq_nodes.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "editor/vector/draw_ops.h"
#include "editor/vector/eq_curves.h"
#include "editor/vector/eq_display_tables.h"
#include "editor/vector/eq_maps.h"
#include "editor/vector/eq_node_layout.h"

namespace editor::vector {

using platform::colour255;
using platform::textSmall;

namespace {

Colour withAlpha(Colour c, float alpha) {
    c.a = alpha;
    return c;
}

void drawDecayValueTag(VectorCanvas& canvas, Point node, float multiplier) {
    std::array<char, 24> text{};
    // A multiplier of 0.5 reads "50%"; snprintf cuts longer text to fit the buffer.
    std::snprintf(text.data(), text.size(), "%.0f%%", 100.0f * multiplier);
    drawPill(canvas, {node.x - 24.0f, node.y - 26.0f, node.x + 24.0f, node.y - 10.0f}, 4.0f,
             colour255(8, 14, 24, 0.88f), colour255(72, 182, 246, 0.7f), text.data(), textSmall,
             colour255(186, 232, 255, 1.0f), 1.0f);
}

void drawTypeSelector(VectorCanvas& canvas, Point node, int32_t currentType) {
    const Point origin = typeSelectorOrigin(node);
    for (int i = 0; i < static_cast<int>(kTypeButtonTable.size()); ++i) {
        const TypeButtonEntry& button = kTypeButtonTable[static_cast<size_t>(i)];
        // Compared by type code, not by position: the table's order is 0, 4, 1, 2, 3, 5, so type 4
        // lights the second button.
        const bool current = button.type == currentType;
        drawPill(canvas, typeButtonRect(origin, i), 3.0f,
                 current ? colour255(246, 178, 52, 0.95f) : colour255(14, 20, 32, 0.9f),
                 current ? colour255(255, 224, 150, 0.95f) : colour255(66, 86, 114, 0.65f), button.label, textSmall,
                 current ? colour255(12, 16, 22, 1.0f) : colour255(186, 206, 228, 0.92f), 1.0f);
    }
}

}  // namespace

void drawNode(VectorCanvas& canvas, Point c, float r, Colour k, NodeLook look) {
    if (look.selected || look.hovered) {
        canvas.fillEllipse(c, r + 6.0f, r + 6.0f, withAlpha(k, look.selected ? 0.34f : 0.22f));
    }
    // Drawn before the body, slightly larger and 1.5 pixels lower, so that just its edge shows as
    // a shadow.
    canvas.fillEllipse({c.x, c.y + 1.5f}, r + 1.2f, r + 1.2f, colour255(8, 12, 18, 0.7f));
    canvas.fillEllipse(c, r, r, k);
    if (look.selected) {
        canvas.strokeEllipse(c, r, r, colour255(250, 252, 255, 1.0f), 1.8f);
    } else {
        canvas.strokeEllipse(c, r, r, colour255(250, 252, 255, 0.85f), 1.15f);
    }
}

void drawDecayNodes(VectorCanvas& canvas, const EqDisplayModel& model) {
    for (int j = 0; j < kDecayNodeCount; ++j) {
        const float multiplier = model.decayMultiplier[static_cast<size_t>(j)];
        const Point centre = decayNodeCentre(model.decayFreqHz[static_cast<size_t>(j)], multiplier);
        const bool dragged = model.dragTarget == 10 + j;
        const bool hovered = model.hoverNode == 10 + j;
        // Decay nodes have no selection of their own, so a drag takes the selected look.
        drawNode(canvas, centre, dragged ? 6.5f : 5.5f, kDecayNodeColour, {dragged, hovered});
        if (dragged || hovered) drawDecayValueTag(canvas, centre, multiplier);
    }
}

void drawPostNodes(VectorCanvas& canvas, const EqDisplayModel& model) {
    // Limits the count to the slots, both for the loop and for the selector's range test after it.
    const int count = std::clamp<int32_t>(model.bandCount, 0, kEqBandViewSlots);
    for (int n = 0; n < count; ++n) {
        const EqBandView& band = model.bands[static_cast<size_t>(n)];
        const Colour colour = kBandPalette[static_cast<size_t>(n % 6)];
        const Point centre = postNodeCentre(band.freqHz, band.gainDb, band.type, band.q);
        const bool dragged = model.dragTarget == 20 + n;
        const bool selected = model.selectedBand == n;
        if (dragged || selected) {
            const float ring = qRingRadius(band.q);
            canvas.strokeEllipse(centre, ring, ring, withAlpha(colour, 0.45f), 1.2f);
        }
        // A pass filter's node height shows its Q, not a level, so a stem joins it to the summed
        // curve at its frequency. The response is computed afresh there rather than read from the
        // sampled points, and gainToY holds the stem's end inside the display.
        if (band.type == 1 || band.type == 4) {
            const float curveY = gainToY(static_cast<float>(postResponseDb(model, band.freqHz)));
            canvas.strokeLine(centre, {centre.x, curveY}, withAlpha(colour, 0.45f), 1.0f);
        }
        drawNode(canvas, centre, dragged || selected ? 6.5f : 5.5f, colour,
                 {dragged || selected, model.hoverNode == 20 + n});
    }
    // After every node, so that no node covers the buttons the press tests first.
    if (model.selectedBand >= 0 && model.selectedBand < count) {
        // The test above rejects -1, which means no selection, and an index beyond the bands in
        // use.
        const EqBandView& band = model.bands[static_cast<size_t>(model.selectedBand)];
        drawTypeSelector(canvas, postNodeCentre(band.freqHz, band.gainDb, band.type, band.q), band.type);
    }
}

}  // namespace editor::vector
