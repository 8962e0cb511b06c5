/*
 * Fixes the memory layout, function signatures and numbers through which host and plug-in talk
 * across a binary boundary. The host reaches the plug-in through the function pointers in AEffect:
 * the dispatcher takes an opcode with general-purpose arguments, while parameters and audio have
 * their own entries. In the other direction the plug-in calls an audioMasterCallback of the same
 * shape as the dispatcher. Layout and numbering must match what the host was built with, so static
 * assertions stop the build when a checked offset or key code moves.
 */
#pragma once
// Our own declarations of the published VST 2.4 binary interface: the records, callback
// signatures and opcode numbers this plug-in speaks. Only what the plug-in uses is declared.
#include <cstddef>
#include <cstdint>

// Declared ahead because the function types below take a pointer to it, and the full record then
// holds those types.
struct AEffect;

using VstIntPtr = intptr_t;
using audioMasterCallback = VstIntPtr (*)(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, int32_t opcode, int32_t index, VstIntPtr value, void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, int32_t index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, int32_t index);

// The host reads this record by byte offset, so fields may not be reordered, resized or removed,
// even those the plug-in leaves unused.
struct AEffect {
    int32_t magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // deprecated accumulating process, unused
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    int32_t numPrograms;
    int32_t numParams;
    int32_t numInputs;
    int32_t numOutputs;
    int32_t flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    int32_t initialDelay;
    int32_t realQualities;
    int32_t offQualities;
    float ioRatio;
    // Belongs to the plug-in: instanceOf casts it straight to PluginInstance, so no other kind of
    // pointer may be stored here.
    void* object;
    void* user;
    int32_t uniqueID;
    int32_t version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Reserved tail that brings the record from 136 to 192 bytes.
    char future[56];
};

// The offsets below hold only with 8-byte pointers; for example, the 4-byte magic is followed by 4
// bytes of padding so that dispatcher starts at 8.
static_assert(sizeof(void*) == 8, "the plug-in is built for 64-bit hosts");
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, getParameter) == 32);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
// Five 32-bit fields starting at 40 end at 60, and padding moves this pointer-sized field to 64.
static_assert(offsetof(AEffect, resvd1) == 64);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, ioRatio) == 92);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, user) == 104);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, version) == 116);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, processDoubleReplacing) == 128);
static_assert(offsetof(AEffect, future) == 136);

// The first character sits in the highest byte, so in little-endian memory the bytes run P, t, s,
// V.
constexpr int32_t kEffectMagic = 0x56737450;  // 'VstP'

// Single bits for AEffect::flags, combined with a bitwise or.
constexpr int32_t effFlagsHasEditor = 1 << 0;
constexpr int32_t effFlagsCanReplacing = 1 << 4;
constexpr int32_t effFlagsProgramChunks = 1 << 5;

/// Rectangle answered to effEditGetRect.
struct ERect {
    // The order is top before left, unlike a Windows RECT, and the fields are 16 bits wide, so the
    // two cannot be copied over each other.
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

/// Transport state answered to audioMasterGetTime; only tempo and flags are read here.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int32_t timeSigNumerator;
    int32_t timeSigDenominator;
    int32_t smpteOffset;
    int32_t smpteFrameRate;
    int32_t samplesToNextClock;
    int32_t flags;
};
// Tempo is the fifth double, at 4·8 = 32. The eight doubles end at 64, and flags, the sixth 32-bit
// field after them, lands at 64 + 5·4 = 84.
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, flags) == 84);

// Bit in VstTimeInfo::flags; tempo holds a usable value only when it is set.
constexpr int32_t kVstTempoValid = 1 << 10;

// Host callback opcodes.
constexpr int32_t audioMasterAutomate = 0;
constexpr int32_t audioMasterVersion = 1;
// The host returns the VstTimeInfo address as the callback's result, or 0 when it has none to
// give.
constexpr int32_t audioMasterGetTime = 7;

// Dispatcher opcodes.
enum : int32_t {
    // Numbers are written out because the sequence has gaps, such as 8 to 10 and 15 to 19;
    // automatic counting would assign wrong opcodes.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effIdentify = 22,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetSpeakerArrangement = 69,
    effShellGetNextPlugin = 70,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetTotalSampleToProcess = 73,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
    effSetProcessPrecision = 77,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
};

// Virtual key codes carried in effEditKeyDown's value.
enum : int32_t {
    // Counting starts at 1, leaving 0 for no key. These are not Windows key numbers: VKEY_RETURN
    // is 4 here but vk::kReturn is 0x0D, hence the translation in translateHostKey.
    VKEY_BACK = 1, VKEY_TAB, VKEY_CLEAR, VKEY_RETURN, VKEY_PAUSE, VKEY_ESCAPE, VKEY_SPACE, VKEY_NEXT,
    VKEY_END, VKEY_HOME, VKEY_LEFT, VKEY_UP, VKEY_RIGHT, VKEY_DOWN, VKEY_PAGEUP, VKEY_PAGEDOWN,
    VKEY_SELECT, VKEY_PRINT, VKEY_ENTER, VKEY_SNAPSHOT, VKEY_INSERT, VKEY_DELETE, VKEY_HELP,
    // Only the ends of the digit run are named; the others are reached by adding, so numpad 5 is
    // 24 + 5 = 29, and counting resumes at 34 with VKEY_MULTIPLY.
    VKEY_NUMPAD0, VKEY_NUMPAD9 = VKEY_NUMPAD0 + 9, VKEY_MULTIPLY, VKEY_ADD, VKEY_SEPARATOR,
    VKEY_SUBTRACT, VKEY_DECIMAL, VKEY_DIVIDE, VKEY_F1, VKEY_F12 = VKEY_F1 + 11,
};
// Catches a name inserted or removed above, which would silently shift the codes after it.
static_assert(VKEY_NUMPAD0 == 24 && VKEY_MULTIPLY == 34 && VKEY_DIVIDE == 39 && VKEY_F1 == 40 && VKEY_F12 == 51);
