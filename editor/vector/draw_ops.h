#pragma once
// The drawing operations every control of the vector frame is made of: text in a rectangle,
// pills, arcs and knobs. Each draws into the canvas it is given; the canvas's own checks make a
// missing surface or font draw nothing.

#include <string_view>

#include "platform/vector_canvas.h"

namespace editor::vector {

using platform::Colour;
using platform::Point;
using platform::Rect;
using platform::TextAlign;
using platform::TextFormat;
using platform::VectorCanvas;

/// Text aligned horizontally in the rectangle (0 leading, 1 trailing, 2 centred), centred
/// vertically, clipped to the rectangle. Empty text draws nothing.
void drawTextInRect(VectorCanvas& canvas, std::string_view text, const TextFormat& format, const Rect& rect,
                    Colour colour, TextAlign align);

/// A filled rounded rectangle, its border when borderWidth > 0 and its text centred when there
/// is any.
void drawPill(VectorCanvas& canvas, const Rect& rect, float radius, Colour fill, Colour border, std::string_view text,
              const TextFormat& format, Colour textColour, float borderWidth);

/// An open arc about centre from startDeg to endDeg, degrees clockwise on screen from +x,
/// stroked with round caps. Spans under 0.5° draw nothing.
void drawArc(VectorCanvas& canvas, Point centre, float startDeg, float endDeg, float radius, float width, Colour colour);

/// What a knob shows besides its value.
struct KnobFace {
    std::string_view label;
    std::string_view leftLegend;
    std::string_view rightLegend;
    std::string_view valueText;
    Colour accent;
    bool large = false;  ///< the large style (the Space knob), else compact
    bool hovered = false;
    bool active = false;  ///< being dragged
};

/// A knob at centre with radius r showing value 0..1 (clamped) on its 270° track.
void drawKnob(VectorCanvas& canvas, Point centre, float radius, float value, const KnobFace& face);

/// The typed-value box over a knob: a white box with a cyan border and the text with a caret.
void drawValueEntryBox(VectorCanvas& canvas, const Rect& rect, float radius, float borderWidth, std::string_view text);

}  // namespace editor::vector
