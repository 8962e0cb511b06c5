#pragma once
// Pointer and key rules of the preset vault overlay: opening and closing, category and program
// picks, CLOSE, presses outside the panel, wheel scrolling, hover and the audition keys.
//
// While the vault is open it takes every pointer event inside its panel and every left press at
// y ≥ 43, so nothing beneath it reacts; the message handler stops at a rule that returns true.
// Editor thread, under the control lock.

#include <cstdint>

#include "plugin/editor_state.h"
#include "presets/programs.h"

struct PluginInstance;

namespace editor {

/// The program operations the vault calls. Applying a program rewrites the whole sound the audio
/// thread reads, so the instance's implementation runs it inside its audio hand-shake.
class VaultPrograms {
public:
    virtual ~VaultPrograms() = default;
    virtual void applyProgram(int32_t index) = 0;
    virtual void stepProgram(ProgramStep step) = 0;
};

/// The instance's program operations (apply and step with the audio hand-shake and the editor
/// flags).
class InstanceVaultPrograms final : public VaultPrograms {
public:
    explicit InstanceVaultPrograms(PluginInstance& instance) : instance_(instance) {}
    void applyProgram(int32_t index) override;
    void stepProgram(ProgramStep step) override;

private:
    PluginInstance& instance_;
};

/// What the vault rules read and change.
struct VaultInputContext {
    EditorBrowserState& browser;
    VaultPrograms& programs;
    bool valueEntryOpen = false;  ///< a typed value entry is active
};

/// Opens or closes the vault (the header's preset name box): the hover rows are cleared and the
/// scroll position is held inside the list; the category is kept. Always true (repaint).
bool toggleVault(EditorBrowserState& browser);

/// True while the vault is open and (x, y) lies in its panel: such double-clicks, right presses
/// and wheel steps belong to the vault and reach nothing beneath it.
bool vaultOwnsPointer(const EditorBrowserState& browser, int x, int y);

/// Left press while the vault is open, at y ≥ 43: outside the panel or on CLOSE closes the vault;
/// a category row selects the category and scrolls to the top; a program row applies that
/// program and keeps the vault open. True when the press belonged to the vault (and repaints).
bool vaultPress(VaultInputContext& context, int x, int y);

/// One wheel notch (delta > 0 up) over the open panel: three rows up or down, held inside the
/// list. True when the vault took the wheel.
bool vaultWheel(EditorBrowserState& browser, int x, int y, int wheelDelta);

/// Pointer move while the vault is open: the CLOSE, category-row and program-row hovers. True when
/// one changed.
bool vaultPointerMove(EditorBrowserState& browser, int x, int y);

/// Key down (Windows virtual key) while the vault is open and no value entry is active: Esc closes
/// it, Up and Down step to the previous or next of all programs, whatever the category. True when
/// the key was taken.
bool vaultKey(VaultInputContext& context, int32_t virtualKey);

}  // namespace editor
