/*
 * Turns presses, drags, wheel notches and keys over the EQ display into changes of bands,
 * selection and layer flags. The rules share one EqInputContext: eqPress stores a coded node in
 * dragTarget, eqDrag decodes it on later moves, and eqPointerMove uses the same codes for
 * hoverNode. Engine edits go through the EqEditTarget interface, whose instance version replaces
 * only the adding and removing of bands. A rule that edits a band also sets curvesDirty so that
 * the curves are built again. Hit tests recompute node positions from the current settings, so no
 * node layout is stored between messages.
 */
#include "editor/eq_input.h"

#include <algorithm>
#include <cmath>

#include "editor/vector/eq_display_tables.h"
#include "editor/vector/eq_maps.h"
#include "editor/vector/eq_node_layout.h"
#include "editor/vector/layout_tables.h"
#include "engine/reverb_engine.h"
#include "plugin/eq_band_edits.h"
#include "plugin/key_forwarding.h"
#include "plugin/plugin_instance.h"

namespace editor {

using vector::decayNodeCentre;
using vector::insideRect;
using vector::kEqDisplayRect;
using vector::postNodeCentre;
using vector::withinDistance;

namespace {

// Node codes for dragTarget and hoverNode: the base plus the index. So 12 is decay node 2 and 23
// is post band 3. The decay codes end at 14, and the two ranges must not overlap, or eqDrag would
// move the wrong kind of node.
constexpr int32_t kDecayNodeBase = 10;
constexpr int32_t kPostNodeBase = 20;
constexpr int32_t kDecayNodes = 5;
// Bands 0 to 5 can be changed but not removed by the input rules; those from 6 on can be removed.
constexpr int32_t kFirstRemovableBand = 6;

// Limits the count to the slots that exist, so a loop or a check against it never lets an index
// past the band array.
int32_t bandsInUse(const EqEditTarget& target) { return std::clamp<int32_t>(target.eqBandCount(), 0, kEqBandSlots); }

// These two types have their Q, not their gain, set by the height of a drag, and a double-click
// resets their Q as well.
bool isPassFilter(int32_t type) { return type == kEqHighPass || type == kEqLowPass; }

platform::Point postNode(const EqEditTarget& target, int32_t band) {
    const EqBandSettings s = target.eqBand(band);
    return postNodeCentre(s.freqHz, s.gainDb, s.type, s.q);
}

// The first decay node within `distance` of (x, y), or -1.
int32_t decayNodeAt(const EqEditTarget& target, int x, int y, float distance) {
    // The lowest index within reach wins, not the nearest node, so where nodes overlap the one
    // with the lower index is taken.
    for (int32_t j = 0; j < kDecayNodes; ++j) {
        if (withinDistance(decayNodeCentre(target.decayBandFrequency(j), target.decayBandMultiplier(j)), x, y,
                           distance)) {
            return j;
        }
    }
    return -1;
}

// The first post node within `distance` of (x, y), or -1.
int32_t postNodeAt(const EqEditTarget& target, int x, int y, float distance) {
    // Slots past the count may still hold old settings, so only bands in use can be hit. Here too
    // the lowest index wins over the nearest node.
    const int32_t count = bandsInUse(target);
    for (int32_t n = 0; n < count; ++n) {
        if (withinDistance(postNode(target, n), x, y, distance)) return n;
    }
    return -1;
}

bool overMainKnob(int x, int y) {
    for (const vector::KnobEntry& knob : vector::kMainKnobTable) {
        // The hit area reaches 8 pixels beyond the knob: a radius of 30 would catch the pointer up
        // to 38 pixels from the centre.
        if (withinDistance(knob.centre, x, y, knob.radius + 8.0f)) return true;
    }
    return false;
}

// The type button of the selected band under (x, y): its type code, or -1.
int32_t typeButtonAt(const EqInputContext& context, int x, int y) {
    const int32_t selected = context.interaction.selectedBand;
    // With no selection (-1), or a selection whose band is no longer in use, there are no buttons
    // to hit.
    if (selected < 0 || selected >= bandsInUse(context.target)) return -1;
    const platform::Point node = postNode(context.target, selected);
    // The origin comes from the context because the frame on screen decides where the selector is
    // drawn; a fixed placement could put the hit areas away from the visible buttons.
    const TypeSelectorOrigin origin = context.typeSelector(node.x, node.y);
    for (int i = 0; i < static_cast<int>(vector::kTypeButtonTable.size()); ++i) {
        if (insideRect(vector::typeButtonRect({origin.x, origin.y}, i), x, y)) {
            return vector::kTypeButtonTable[static_cast<size_t>(i)].type;
        }
    }
    return -1;
}

// A code outside 0..5 is processed as a peak band, so it steps on from there.
int32_t nextType(int32_t type) {
    const int32_t shown = type >= 0 && type < kEqBandTypeCount ? type : kEqBell;
    // The remainder wraps the last type to the first: with codes 0 to 5, type 2 steps to 3 and
    // type 5 gives 6 % 6 = 0.
    return (shown + 1) % kEqBandTypeCount;
}

}  // namespace

TypeSelectorOrigin vectorTypeSelectorOrigin(float nodeX, float nodeY) {
    const platform::Point origin = vector::typeSelectorOrigin({nodeX, nodeY});
    return {origin.x, origin.y};
}

int32_t EngineEqEditTarget::eqBandCount() const { return engine_.eqBandCount; }
EqBandSettings EngineEqEditTarget::eqBand(int32_t band) const {
    return {engine_.eqBandType(band), engine_.eqBandFrequency(band), engine_.eqBandGain(band), engine_.eqBandQ(band)};
}
float EngineEqEditTarget::decayBandFrequency(int32_t band) const { return engine_.decayBandFrequency(band); }
float EngineEqEditTarget::decayBandMultiplier(int32_t band) const { return engine_.decayBandMultiplier(band); }
void EngineEqEditTarget::setDecayBandMultiplier(int32_t band, float multiplier) {
    engine_.setDecayBandMultiplier(band, multiplier);
}
void EngineEqEditTarget::setDecayBandFrequency(int32_t band, float hz) { engine_.setDecayBandFrequency(band, hz); }
void EngineEqEditTarget::setEqBandGain(int32_t band, float gainDb) { engine_.setEqBandGain(band, gainDb); }
void EngineEqEditTarget::setEqBandFrequency(int32_t band, float hz) { engine_.setEqBandFrequency(band, hz); }
void EngineEqEditTarget::setEqBandQ(int32_t band, float q) { engine_.setEqBandQ(band, q); }
void EngineEqEditTarget::setEqBandType(int32_t band, int32_t type) { engine_.setEqBandType(band, type); }
int32_t EngineEqEditTarget::addEqBand(float freqHz, float gainDb, float q) { return engine_.addEqBand(freqHz, gainDb, q); }
bool EngineEqEditTarget::removeEqBand(int32_t band) { return engine_.removeEqBand(band); }

// Both the base class and this one hold references, to the engine and to the instance around it,
// so the instance must outlive this object.
InstanceEqEditTarget::InstanceEqEditTarget(PluginInstance& instance)
    : EngineEqEditTarget(instance.engine), instance_(instance) {}
int32_t InstanceEqEditTarget::addEqBand(float freqHz, float gainDb, float q) {
    return addEqBandEdit(instance_, freqHz, gainDb, q);
}
bool InstanceEqEditTarget::removeEqBand(int32_t band) { return removeEqBandEdit(instance_, band); }

bool eqPress(EqInputContext& context, int x, int y) {
    if (!insideRect(kEqDisplayRect, x, y)) return false;
    EditorInteractionState& in = context.interaction;
    // Targets are tried in a fixed order: decay nodes, type buttons, then post nodes. The first
    // hit ends the search, so a decay node lying under a type button is dragged and the type stays
    // as it was.
    if (context.browser.showDecayCurve) {
        const int32_t j = decayNodeAt(context.target, x, y, vector::kNodeGrabDistance);
        if (j >= 0) {
            in.dragTarget = kDecayNodeBase + j;
            return true;
        }
    }
    // With the post layer hidden its nodes and type buttons cannot be hit, but the press still
    // counts as handled because it fell inside the display.
    if (!context.browser.showPostCurve) return true;
    const int32_t type = typeButtonAt(context, x, y);
    if (type >= 0) {
        // The selected index is valid here, since typeButtonAt gives a type only when the selected
        // band is in use.
        context.target.setEqBandType(in.selectedBand, type);
        context.browser.curvesDirty = 1;
        return true;
    }
    const int32_t n = postNodeAt(context.target, x, y, vector::kNodeGrabDistance);
    // A press on empty space skips this and leaves the earlier selection alone.
    if (n >= 0) {
        in.selectedBand = n;
        in.dragTarget = kPostNodeBase + n;
    }
    return true;
}

bool eqDrag(EqInputContext& context, int x, int y, int dx) {
    // The target is the code stored by eqPress; any other value falls through to false. The
    // pointer is not tested against the display, so a drag goes on when it leaves the rectangle.
    const int32_t target = context.interaction.dragTarget;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    if (target >= kDecayNodeBase && target < kDecayNodeBase + kDecayNodes) {
        const int32_t j = target - kDecayNodeBase;
        context.target.setDecayBandMultiplier(j, vector::yToMult(fy));
        // The outer bands keep their centres: they hold the ends of the curve.
        if (dx != 0 && j >= 1 && j <= 3) context.target.setDecayBandFrequency(j, vector::xToFreq(fx));
        context.browser.curvesDirty = 1;
        return true;
    }
    if (target >= kPostNodeBase && target < kPostNodeBase + kEqBandSlots) {
        const int32_t n = target - kPostNodeBase;
        // The number of bands may have dropped since the press, so the index is checked again on
        // each move.
        if (n >= bandsInUse(context.target)) return false;
        if (isPassFilter(context.target.eqBand(n).type)) {
            // Height is read as decibels and turned into Q on a logarithmic scale: 0 dB gives
            // 0.707 and 16 dB gives 7.07. At -16 dB the formula gives about 0.07, which is raised
            // to 0.15; that floor takes over below roughly -10.8 dB.
            const float shownDb = std::clamp(vector::yToGain(fy), -18.0f, 18.0f);
            context.target.setEqBandQ(n, std::clamp(0.707f * std::pow(10.0f, shownDb / 16.0f), 0.15f, 12.0f));
        } else {
            context.target.setEqBandGain(n, vector::yToGain(fy));
        }
        // A purely vertical drag leaves the frequency alone. Otherwise the node would jump to the
        // frequency of the pointer's whole pixel, even when it was grabbed off centre.
        if (dx != 0) context.target.setEqBandFrequency(n, vector::xToFreq(fx));
        context.browser.curvesDirty = 1;
        return true;
    }
    return false;
}

bool eqWheel(EqInputContext& context, int x, int y, int wheelDelta) {
    if (!insideRect(kEqDisplayRect, x, y)) return false;
    // A node under the pointer takes precedence over the selection, and turning the wheel on it
    // does not select it.
    int32_t n = postNodeAt(context.target, x, y, vector::kNodeWheelDistance);
    if (n < 0) n = context.interaction.selectedBand;
    if (n < 0 || n >= bandsInUse(context.target)) return false;
    // Only the sign of the delta counts, so a large delta in one message still moves Q by a single
    // step, such as 1.4 to 1.6.
    const float step = wheelDelta > 0 ? 0.2f : -0.2f;
    context.target.setEqBandQ(n, std::clamp(context.target.eqBand(n).q + step, 0.2f, 10.0f));
    context.browser.curvesDirty = 1;
    return true;
}

bool eqRightPress(EqInputContext& context, int x, int y) {
    if (!insideRect(kEqDisplayRect, x, y)) return false;
    const int32_t n = postNodeAt(context.target, x, y, vector::kNodeEditDistance);
    if (n < 0) return false;
    // The index decides what the button does: band 5 steps to its next type, while band 6 is
    // removed.
    if (n < kFirstRemovableBand) {
        context.target.setEqBandType(n, nextType(context.target.eqBand(n).type));
        context.interaction.selectedBand = n;
    } else {
        // A refused removal leaves the band, and so its selection, as it was.
        if (!context.target.removeEqBand(n)) return false;
        // Cleared even if another band was selected, because removal rearranges the band array and
        // the old index could then name a different band.
        context.interaction.selectedBand = -1;
    }
    context.browser.curvesDirty = 1;
    return true;
}

bool eqDoubleClick(EqInputContext& context, int x, int y) {
    if (!insideRect(kEqDisplayRect, x, y)) return false;
    const int32_t n = postNodeAt(context.target, x, y, vector::kNodeEditDistance);
    if (n >= 0) {
        // The gain is cleared for pass filters too, although their node's height stands for Q; the
        // next line resets that Q to 0.707, the value a drag gives at 0 dB.
        context.target.setEqBandGain(n, 0.0f);
        if (isPassFilter(context.target.eqBand(n).type)) context.target.setEqBandQ(n, 0.707f);
        context.interaction.selectedBand = n;
    } else {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        const int32_t added = context.target.addEqBand(vector::xToFreq(fx), vector::yToGain(fy), 1.4f);
        // A refused addition returns -1 and leaves the selection as it was. The double-click still
        // counts as handled.
        if (added >= 0) context.interaction.selectedBand = added;
    }
    context.browser.curvesDirty = 1;
    return true;
}

bool eqDeleteKey(EqInputContext& context, int32_t virtualKey) {
    if (virtualKey != vk::kDelete && virtualKey != vk::kBack) return false;
    // While a value is being typed, the key belongs to that entry and must not remove a band.
    if (context.interaction.valueEntryTarget >= 0) return false;
    const int32_t selected = context.interaction.selectedBand;
    // This also covers -1, so nothing happens without a selection.
    if (selected < kFirstRemovableBand) return false;
    const bool removed = context.target.removeEqBand(selected);
    // A selection of a band no longer in use is dropped too; a refused removal keeps a live one.
    if (removed || selected >= bandsInUse(context.target)) context.interaction.selectedBand = -1;
    if (!removed) return false;
    context.browser.curvesDirty = 1;
    return true;
}

bool eqPointerMove(EqInputContext& context, int x, int y) {
    EditorInteractionState& in = context.interaction;
    // Taken before the state is reset, so the first move off the display still asks for a repaint
    // that wipes the crosshair and highlight. Further moves outside find nothing shown and return
    // false.
    const bool wasShown = in.crosshairActive != 0 || in.hoverNode != -1;
    in.hoverNode = -1;
    // The panel blocks the display only if the current frame draws it. In the raster frame the
    // same area still belongs to the display, even with advancedOpen set.
    const bool overPanel = context.advancedPanelDrawn && context.browser.advancedOpen != 0 &&
                           insideRect(vector::kAdvancedPanelRect, x, y);
    if (overPanel || overMainKnob(x, y) || !insideRect(kEqDisplayRect, x, y)) {
        in.crosshairActive = 0;
        return wasShown;
    }
    in.crosshairActive = 1;
    in.crosshairX = x;
    in.crosshairY = y;
    if (context.browser.showDecayCurve) {
        // Decay nodes come first, as in eqPress, so where a decay node and a post node overlap,
        // the highlighted one is the one a press would drag.
        const int32_t j = decayNodeAt(context.target, x, y, vector::kNodeGrabDistance);
        if (j >= 0) in.hoverNode = kDecayNodeBase + j;
    }
    if (in.hoverNode == -1 && context.browser.showPostCurve) {
        const int32_t n = postNodeAt(context.target, x, y, vector::kNodeGrabDistance);
        if (n >= 0) in.hoverNode = kPostNodeBase + n;
    }
    return true;
}

bool eqFooterPress(EditorBrowserState& browser, int x, int y) {
    // The edges are part of the band, here and in the ranges below, so a press exactly on a limit
    // counts.
    if (y < vector::kFooterPressTop || y > vector::kFooterPressBottom) return false;
    for (const vector::LayerTogglePressRange& toggle : vector::kLayerTogglePressTable) {
        if (x < toggle.left || x > toggle.right) continue;
        // Picks the flag by reference so that one line can flip whichever layer was hit. A layer
        // that is neither decay nor post switches the spectrum.
        uint8_t& flag = toggle.layer == vector::EqLayer::decay  ? browser.showDecayCurve
                        : toggle.layer == vector::EqLayer::post ? browser.showPostCurve
                                                                : browser.showSpectrum;
        flag = flag ? 0 : 1;
        return true;
    }
    return false;
}

}  // namespace editor
