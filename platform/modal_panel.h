#pragma once
// A modal panel of the editor: a borderless, rounded top-level window above the host's window,
// painted by its content through the raster drawing context and served by the editor's loop.

#include <string_view>

namespace platform {

class EditorWindow;
class RasterContext;

/// What a modal panel shows and how it answers. Editor thread, from inside showModalPanel.
/// Positions are window pixels.
class ModalPanelContent {
public:
    enum class Press {
        nothing,   ///< the press did nothing
        answered,  ///< the content is finished
        drag,      ///< the panel follows the pointer until the button is released
    };

    /// Paints the whole panel; the graphics is the window's size.
    virtual void paint(RasterContext& graphics) = 0;
    /// The pointer moved (or left: -1, -1). True when the panel must be painted again.
    virtual bool pointerMoved(int x, int y) = 0;
    virtual Press leftPressed(int x, int y) = 0;
    /// A key, as a Windows virtual-key number.
    virtual void keyPressed(int virtualKey) = 0;
    /// The panel was closed from outside: the window manager, or the editor closing.
    virtual void dismissed() = 0;
    virtual bool finished() const = 0;

protected:
    ~ModalPanelContent() = default;
};

/// What the screen the editor is on tells about sizes.
struct ModalPanelScreen {
    int workWidth = 0;  ///< the work area (_NET_WORKAREA; the monitor's on Windows), else the screen
    int workHeight = 0;
    /// Xft.dpi from the server's resources (the window's DPI on Windows); 0 when not set
    double resourceDpi = 0;
    /// the screen's pixels per millimetre × 25.4 (the system DPI on Windows)
    double screenDpi = 0;
};

/// Editor thread.
ModalPanelScreen modalPanelScreen(EditorWindow& window);

/// Editor thread. Shows a width × height panel titled `title` (UTF-8), centred on the editor,
/// its corners rounded with ellipses of `cornerDiameter`, and runs the editor's loop until the
/// content is finished. On X11 the panel is transient for the host's top-level window, a dialog
/// above others without decorations; on Windows a topmost pop-up tool window owned by the host's
/// top-level window, served by a nested message loop. It takes the keyboard focus when it shows
/// and when clicked, and a drag press moves it, so it works without a window manager. The editor
/// closing meanwhile (EditorWindow::close(), the host destroying its window) dismisses it. Frames
/// of the editor go on meanwhile: a caller that wraps messages in a lock releases it around the
/// call. Returns false, having shown nothing, when the window cannot be made or another modal is
/// open.
bool showModalPanel(EditorWindow& window, std::string_view title, int width, int height, int cornerDiameter,
                    ModalPanelContent& content);

}  // namespace platform
