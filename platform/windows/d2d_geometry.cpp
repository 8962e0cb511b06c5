/*
 * Turns paths, ellipses and rings into Direct2D path geometries. Each public function hands
 * buildGeometry a callback, which writes its figures through a FigureWriter into an open sink. The
 * writer pairs every BeginFigure with an EndFigure and tracks the current point, so path segments
 * can follow one another in any order. The sink is closed only after the writer has gone, and a
 * geometry is returned only if that close succeeds.
 */
#include "platform/windows/d2d_geometry.h"

#include <cmath>
#include <numbers>

#include "platform/path_geometry.h"

namespace platform::windows_impl {

namespace {

D2D1_POINT_2F d2dPoint(double x, double y) { return D2D1::Point2F(static_cast<float>(x), static_cast<float>(y)); }

/// Writes figures into a sink, keeping the open figure and its current point.
class FigureWriter {
public:
    explicit FigureWriter(ID2D1GeometrySink* sink) : sink_(sink) {}
    // Ends a figure left open, which must happen before the sink is closed.
    ~FigureWriter() { end(D2D1_FIGURE_END_OPEN); }

    void moveTo(Point p) {
        // An unfinished figure ends without a closing line when a new one begins.
        end(D2D1_FIGURE_END_OPEN);
        sink_->BeginFigure(d2dPoint(p.x, p.y), D2D1_FIGURE_BEGIN_FILLED);
        open_ = true;
        hasCurrent_ = true;
        figureStart_ = current_ = p;
    }
    void lineTo(Point p) {
        startIfClosed(p);
        sink_->AddLine(d2dPoint(p.x, p.y));
        current_ = p;
    }
    void cubicTo(Point c1, Point c2, Point p) {
        startIfClosed(p);
        sink_->AddBezier(D2D1::BezierSegment(d2dPoint(c1.x, c1.y), d2dPoint(c2.x, c2.y), d2dPoint(p.x, p.y)));
        current_ = p;
    }
    void arcTo(const Path::Segment& segment) {
        // Comes first because centreArc needs a valid current_. If the path begins with an arc,
        // the figure starts at the arc's own end point.
        startIfClosed(segment.to);
        CentreArc arc;
        switch (centreArc(current_.x, current_.y, segment, arc)) {
            // Nothing is added, and the current point stays where it was.
            case ArcShape::none:
                return;
            case ArcShape::line:
                lineTo(segment.to);
                return;
            case ArcShape::arc:
                break;
        }
        addArc(arc);
        // Land exactly on the asked end point whatever the rounding of the angles.
        sink_->AddLine(d2dPoint(segment.to.x, segment.to.y));
        current_ = segment.to;
    }
    /// Béziers of at most a quarter turn each.
    void addArc(const CentreArc& arc) {
        const double quarters = std::abs(arc.sweepAngle) / (std::numbers::pi / 2);
        // The small tolerance stops rounding from adding a piece: 2.0000000001 quarters still
        // gives 2. A sweep of 3π/2 is 3 quarters, so 3 pieces of π/2. At least one piece keeps the
        // division below valid for a zero sweep.
        const int pieces = std::max(1, static_cast<int>(std::ceil(quarters - 1e-9)));
        const double step = arc.sweepAngle / pieces;
        // Control-point distance for a cubic that follows a unit arc: about 0.5523 for a quarter
        // turn. A negative sweep gives a negative k, which turns the control points to the other
        // side.
        const double k = 4.0 / 3.0 * std::tan(step / 4.0);
        double a = arc.startAngle;
        for (int i = 0; i < pieces; ++i) {
            const double b = a + step;
            const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
            // Scales a unit-circle point to the radii and moves it to the centre; the ellipse's
            // axes stay parallel to x and y.
            auto at = [&arc](double ux, double uy) {
                return d2dPoint(arc.centreX + arc.radiusX * ux, arc.centreY + arc.radiusY * uy);
            };
            // The control points lie on the tangents at both ends. From angle 0 over a quarter
            // turn they are (1, 0.5523) and (0.5523, 1), ending at (0, 1).
            sink_->AddBezier(
                D2D1::BezierSegment(at(ca - k * sa, sa + k * ca), at(cb + k * sb, sb - k * cb), at(cb, sb)));
            a = b;
        }
    }
    void close() {
        end(D2D1_FIGURE_END_CLOSED);
        // Drawing that goes on without a moveTo continues from the closed figure's start.
        current_ = figureStart_;
    }
    /// A whole ellipse as its own closed figure.
    void ellipse(Point centre, float radiusX, float radiusY) {
        // The rightmost point is angle 0, where the arc below begins. The full turn becomes four
        // quarter pieces.
        moveTo({centre.x + radiusX, centre.y});
        addArc(CentreArc{centre.x, centre.y, radiusX, radiusY, 0.0, 2.0 * std::numbers::pi});
        close();
    }

private:
    // After close() the next figure starts where the closed one did; a path that does not start
    // with moveTo starts at its first point.
    void startIfClosed(Point p) {
        if (!open_) moveTo(hasCurrent_ ? current_ : p);
    }
    void end(D2D1_FIGURE_END how) {
        // The sink must get one EndFigure per BeginFigure, so a second close or a close with no
        // figure does nothing here.
        if (open_) sink_->EndFigure(how);
        open_ = false;
    }

    ID2D1GeometrySink* sink_;
    bool open_ = false;
    // Stays true after a figure ends, unlike open_, so that startIfClosed can tell a resumed path
    // from one that has not begun.
    bool hasCurrent_ = false;
    Point current_;
    Point figureStart_;
};

template <typename Write>
ComPtr<ID2D1PathGeometry> buildGeometry(ID2D1Factory* factory, Write write) {
    ComPtr<ID2D1PathGeometry> geometry;
    ComPtr<ID2D1GeometrySink> sink;
    if (factory == nullptr || FAILED(factory->CreatePathGeometry(&geometry)) || FAILED(geometry->Open(&sink))) {
        return nullptr;
    }
    // Even-odd filling leaves a hole where two outlines overlap, whichever way they run;
    // ringGeometry depends on it.
    sink->SetFillMode(D2D1_FILL_MODE_ALTERNATE);
    {
        // The inner scope destroys the writer, and so ends its last figure, before Close. Closing
        // with a figure still open would fail.
        FigureWriter writer(sink.Get());
        write(writer);
    }
    if (FAILED(sink->Close())) return nullptr;
    return geometry;
}

}  // namespace

ComPtr<ID2D1PathGeometry> pathGeometry(ID2D1Factory* factory, const Path& path) {
    return buildGeometry(factory, [&path](FigureWriter& writer) {
        for (const Path::Segment& segment : path.segments()) {
            // A skipped segment leaves the current point alone, so the next one joins on from the
            // last point that was kept.
            if (!segmentFinite(segment)) continue;
            switch (segment.verb) {
                case Path::Verb::moveTo:
                    writer.moveTo(segment.to);
                    break;
                case Path::Verb::lineTo:
                    writer.lineTo(segment.to);
                    break;
                case Path::Verb::arcTo:
                    writer.arcTo(segment);
                    break;
                case Path::Verb::cubicTo:
                    writer.cubicTo(segment.control1, segment.control2, segment.to);
                    break;
                case Path::Verb::close:
                    writer.close();
                    break;
            }
        }
    });
}

ComPtr<ID2D1PathGeometry> ellipseGeometry(ID2D1Factory* factory, Point centre, float radiusX, float radiusY) {
    return buildGeometry(factory, [&](FigureWriter& writer) { writer.ellipse(centre, radiusX, radiusY); });
}

// With radii 10 and 6, a point 8 from the centre is inside one outline and gets filled, while a
// point 3 away is inside both and stays empty.
ComPtr<ID2D1PathGeometry> ringGeometry(ID2D1Factory* factory, Point centre, float outerRadius, float innerRadius) {
    return buildGeometry(factory, [&](FigureWriter& writer) {
        writer.ellipse(centre, outerRadius, outerRadius);
        if (innerRadius > 0.0f) writer.ellipse(centre, innerRadius, innerRadius);
    });
}

}  // namespace platform::windows_impl
