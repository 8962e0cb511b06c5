#pragma once
// Pointer and key rules of the EQ display: dragging decay and post-EQ nodes, picking a band's
// type, resizing Q with the wheel, cycling or removing bands with the right button, resetting or
// adding bands with a double-click, deleting with Delete or Backspace, the crosshair and node
// hover, and the footer's layer toggles.
//
// Each rule takes the editor state it changes and the engine operations it calls, and returns
// whether the window needs a repaint. The message handler decides the order in which the editor's
// regions are tried (the vault, the header, the footer, the main knobs and the open advanced panel
// come before the display). Editor thread, under the control lock.

#include <cstdint>

#include "plugin/editor_state.h"

struct PluginInstance;
struct ReverbEngine;

namespace editor {

/// A post-EQ band's settings as the input rules read them.
struct EqBandSettings {
    int32_t type = 0;
    float freqHz = 1000.0f;
    float gainDb = 0.0f;
    float q = 1.0f;
};

/// The engine operations the EQ input makes. Band add and remove rearrange the band array the
/// audio thread filters with, so the instance's implementation runs them inside its audio
/// hand-shake; the setters are single stores the audio thread tolerates.
class EqEditTarget {
public:
    virtual ~EqEditTarget() = default;
    virtual int32_t eqBandCount() const = 0;
    virtual EqBandSettings eqBand(int32_t band) const = 0;
    virtual float decayBandFrequency(int32_t band) const = 0;
    virtual float decayBandMultiplier(int32_t band) const = 0;
    virtual void setDecayBandMultiplier(int32_t band, float multiplier) = 0;
    virtual void setDecayBandFrequency(int32_t band, float hz) = 0;
    virtual void setEqBandGain(int32_t band, float gainDb) = 0;
    virtual void setEqBandFrequency(int32_t band, float hz) = 0;
    virtual void setEqBandQ(int32_t band, float q) = 0;
    virtual void setEqBandType(int32_t band, int32_t type) = 0;
    /// The new band's index, or -1 when refused.
    virtual int32_t addEqBand(float freqHz, float gainDb, float q) = 0;
    virtual bool removeEqBand(int32_t band) = 0;
};

/// The engine's own operations, called directly (adding and removing without any audio
/// hand-shake, which only a caller that has stopped the audio may do).
class EngineEqEditTarget : public EqEditTarget {
public:
    explicit EngineEqEditTarget(ReverbEngine& engine) : engine_(engine) {}
    int32_t eqBandCount() const override;
    EqBandSettings eqBand(int32_t band) const override;
    float decayBandFrequency(int32_t band) const override;
    float decayBandMultiplier(int32_t band) const override;
    void setDecayBandMultiplier(int32_t band, float multiplier) override;
    void setDecayBandFrequency(int32_t band, float hz) override;
    void setEqBandGain(int32_t band, float gainDb) override;
    void setEqBandFrequency(int32_t band, float hz) override;
    void setEqBandQ(int32_t band, float q) override;
    void setEqBandType(int32_t band, int32_t type) override;
    int32_t addEqBand(float freqHz, float gainDb, float q) override;
    bool removeEqBand(int32_t band) override;

private:
    ReverbEngine& engine_;
};

/// The instance's operations: the engine's setters, and band add and remove inside the instance's
/// audio hand-shake (refused, changing nothing, when running audio blocks do not pause in time).
class InstanceEqEditTarget final : public EngineEqEditTarget {
public:
    explicit InstanceEqEditTarget(PluginInstance& instance);
    int32_t addEqBand(float freqHz, float gainDb, float q) override;
    bool removeEqBand(int32_t band) override;

private:
    PluginInstance& instance_;
};

/// Where a frame draws the selected band's type selector: its top-left corner for a node at
/// (nodeX, nodeY).
struct TypeSelectorOrigin {
    float x = 0.0f;
    float y = 0.0f;
};
using TypeSelectorPlacement = TypeSelectorOrigin (*)(float nodeX, float nodeY);

/// The vector frame's placement of the type selector.
TypeSelectorOrigin vectorTypeSelectorOrigin(float nodeX, float nodeY);

/// What the EQ rules read and change.
struct EqInputContext {
    EditorInteractionState& interaction;  ///< selectedBand, dragTarget, hoverNode, crosshair
    EditorBrowserState& browser;          ///< layer flags, curvesDirty, advancedOpen
    EqEditTarget& target;
    /// The frame on screen: where it draws the type selector, and whether it draws the open
    /// advanced panel over the display (the raster frame has no such panel).
    TypeSelectorPlacement typeSelector = vectorTypeSelectorOrigin;
    bool advancedPanelDrawn = true;
};

/// Left press at (x, y). Inside the display: a decay node starts its drag (when the decay layer
/// is shown); else, with the post layer shown, a type button of the selected band sets its type or
/// a post node is selected and starts its drag. A drag sets `dragTarget` (the handler captures
/// the pointer). True when the press was inside the display.
bool eqPress(EqInputContext& context, int x, int y);

/// Pointer move with an EQ node dragged: the node follows the absolute position (its frequency
/// only when the pointer moved sideways, dx ≠ 0). True when a node was moved.
bool eqDrag(EqInputContext& context, int x, int y, int dx);

/// One wheel notch (delta > 0 up) inside the display: Q ± 0.2 of the post node within 20 px, else of
/// the selected band. True when a Q changed.
bool eqWheel(EqInputContext& context, int x, int y, int wheelDelta);

/// Right press inside the display on a post node: bands 0..5 step to the next type and become
/// selected, bands from 6 on are removed (and the selection cleared). True when a band changed.
bool eqRightPress(EqInputContext& context, int x, int y);

/// Double-click inside the display: a post node goes back to 0 dB (pass filters to Q 0.707) and
/// is selected; on empty space a band is added there and selected when the engine takes it.
/// True when inside the display; the handler then repaints kEqDoubleClickRepaintRect.
bool eqDoubleClick(EqInputContext& context, int x, int y);

/// Key down (Windows virtual key): Delete or Backspace with no value entry open removes the
/// selected band when it is one of the added bands (6 and up) and clears the selection. True when
/// a band was removed.
bool eqDeleteKey(EqInputContext& context, int32_t virtualKey);

/// Pointer move with the vault closed: the crosshair follows the pointer over the display (not
/// over the open advanced panel or a main knob) and `hoverNode` names the node under it. True
/// when the display must be repainted: the pointer is over it or has just left it.
bool eqPointerMove(EqInputContext& context, int x, int y);

/// Left press in the footer band: the "Decay", "Post" and "Spec" toggles switch their layer.
/// True when one was hit.
bool eqFooterPress(EditorBrowserState& browser, int x, int y);

}  // namespace editor
