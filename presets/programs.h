#pragma once
// Program handling on the engine side: loading a factory row into the engine, stepping through
// the rows and rolling a random sound. Which program is current, the suspend hand-shake and the
// editor flags belong to the plug-in instance (plugin/program_opcodes.h).

#include <cstdint>
#include <random>

struct ReverbEngine;

/// How much of a program load runs. `Complete` is the whole load and needs the engine with no
/// block running; `ParametersOnly` makes only the single-field writes and the coefficient update
/// that a running block tolerates (the same kind setParameter makes from any thread).
enum class ProgramLoadScope { Complete, ParametersOnly };

/// Direction of a program step.
enum class ProgramStep { Previous, Next };

/// True for a row index of the factory table. Any thread.
bool isFactoryProgram(int64_t index);

/// Loads factory row `index` into the engine: Freeze off, the settings the rows do not carry back
/// to their defaults, the decay bands and the post EQ back to their default layout, the running
/// envelopes cleared, then the row's values, each limited to its range (the mix only while
/// LockMix is off), then the coefficient update and the snap of every glide to its target.
/// `ParametersOnly` leaves out the post-EQ layout reset, the clearing of audio-thread state and
/// the snap. An index outside the table does nothing. Control thread.
void loadFactoryProgram(ReverbEngine& engine, int32_t index, ProgramLoadScope scope);

/// The program one step away from `current`, wrapping around the table. Any thread.
int32_t steppedProgram(int32_t current, ProgramStep step);

/// Rolls a new sound from the process-wide generator: model, the main and advanced settings, the
/// mix while LockMix is off, the decay-band multipliers and the gains of the post-EQ bands in
/// use, then the coefficient update. Freeze, LockMix, the band centres and layout stay. Every
/// write is a single-field store. Control or editor thread (one at a time).
void randomizeSound(ReverbEngine& engine);

/// The process-wide generator behind RANDOM: created and seeded once from the system's random
/// device on first use (thread-safe), never reseeded. Draws are not locked.
std::mt19937& programRandomGenerator();
