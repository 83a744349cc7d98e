#pragma once
// The gradient's bands drawn as one row of box fills: the running channel values stepped in one
// pass and the bands handed to the picture box together. The band loop of the painter is the
// plain form and the reference; the gradient tests compare the two.

#include <span>

#include "host/controls/picture_box.hpp"
#include "host/error.hpp"
#include "prg/state.hpp"

namespace prg {

// Every band drawn as the band loop draws it (bands from 0 along the orientation, `across` units
// across it), the state left as the loop leaves it. False, with nothing drawn and the state
// untouched, where a band would raise an error (which the loop ignores band by band) or the
// orientation draws no band.
bool drawBandRow(State& s, host::PictureBox& pic, float across);

// The plain form: for each band its colour, then its box fill, each step's error ignored.
void drawBandsOneByOne(State& s, host::PictureBox& pic, float across, host::ResumeNext& run);

// One channel's running value after each step: held[k] is the value after k + 1 additions of
// `step` to `start` in Singles, held at 0 where it falls below. Where the additions keep one
// increment (no change of binary exponent, no rounding tie) a whole run of them is written at
// once from the bits of the first, which stand in an arithmetic sequence there; everywhere else
// one addition a step, as channelStepsOneByOne does.
void channelSteps(float start, float step, std::span<float> held);
// The plain form: one addition a step.
void channelStepsOneByOne(float start, float step, std::span<float> held);

}  // namespace prg
