#pragma once
// The instance's program state: applying, stepping and randomizing with the audio hand-shake and
// the editor flags, and the host's program opcodes. Control or editor thread, under controlLock.

#include <cstdint>

#include "plugin/vst2_abi.h"
#include "presets/programs.h"

struct PluginInstance;

/// How long a multi-word engine change waits for running audio blocks (as a rate change does).
constexpr uint64_t kStateChangeWaitMs = 249;

/// Bytes of a program name copied to the host before the terminating zero.
constexpr int kProgramNameChars = 23;

/// Makes factory row `index` current and loads its sound; an index outside the table does nothing.
void applyProgram(PluginInstance& instance, int64_t index);

/// Applies the previous or next program, wrapping around the table.
void stepProgram(PluginInstance& instance, ProgramStep step);

/// Rolls a new sound; the current program number stays.
void randomizeProgram(PluginInstance& instance);

/// Sets the editor's flags after a program or state change and asks it to repaint.
void markSoundChanged(PluginInstance& instance);

/// Copies at most 23 bytes of row `index`'s name and a terminating zero into `out`.
void copyProgramName(int32_t index, char* out);

/// effSetProgram: applies `value` when it is a program; returns 0.
VstIntPtr setProgramOpcode(PluginInstance* instance, VstIntPtr value);
/// effGetProgram: the current program, 0 without an instance.
VstIntPtr getProgramOpcode(const PluginInstance* instance);
/// effSetProgramName: program names are fixed; accepted and ignored.
VstIntPtr setProgramNameOpcode();
/// effGetProgramName: the current program's name; 0 without an instance or buffer.
VstIntPtr getProgramNameOpcode(const PluginInstance* instance, void* ptr);
/// effGetProgramNameIndexed: row `index`'s name; 0 for a null buffer or an index outside the table.
VstIntPtr getProgramNameIndexedOpcode(int32_t index, void* ptr);
