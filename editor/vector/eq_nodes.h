#pragma once
// The EQ display's draggable nodes: five decay nodes and one node per post-EQ band, with the
// value tag, Q ring, pass-filter stem and type selector that go with them.

#include "editor/vector/eq_display_model.h"
#include "platform/vector_canvas.h"

namespace editor::vector {

/// How a node is drawn.
struct NodeLook {
    bool selected = false;  ///< halo, larger rim
    bool hovered = false;   ///< fainter halo
};

/// One node: halo when selected or hovered, shadow, body and rim.
void drawNode(platform::VectorCanvas& canvas, platform::Point centre, float radius, platform::Colour colour,
              NodeLook look);

/// The five decay nodes, with a value tag on the dragged or hovered one.
void drawDecayNodes(platform::VectorCanvas& canvas, const EqDisplayModel& model);

/// The post-EQ nodes: Q ring and stem where they apply, the node, and the selected band's type
/// selector.
void drawPostNodes(platform::VectorCanvas& canvas, const EqDisplayModel& model);

}  // namespace editor::vector
