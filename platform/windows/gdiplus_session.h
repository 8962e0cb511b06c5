#pragma once
// GDI+ for the raster drawing context: started on first use (never from DllMain) and shut down
// when the last object that uses it goes, except while the module unloads, when shutting down is
// forbidden (loader lock); the process then keeps its session until it ends.

namespace platform::windows_impl {

/// One counted use of GDI+, held by every object that keeps a GDI+ handle (declare it before the
/// handles so that it goes after them). Any thread.
class GdiplusUse {
public:
    GdiplusUse();
    ~GdiplusUse();
    GdiplusUse(const GdiplusUse&) = delete;
    GdiplusUse& operator=(const GdiplusUse&) = delete;

    /// False when GDI+ could not be started: make no GDI+ object then.
    bool started() const { return started_; }

private:
    bool started_ = false;
};

/// Whether GDI+ is running now (for tests of the start-up rule).
bool gdiplusRunning();

}  // namespace platform::windows_impl
