#pragma once
// A short ramp of the whole sound's gain. Sound stopped at once is cut mid-waveform, which the
// speaker plays as a click; ramped down over a fraction of a second it ends quietly. Used when
// the game goes to the background (and back) and when it quits.
namespace qb {

class AudioFade {
public:
    static constexpr float kSeconds = 0.15f;

    // The gain `t` seconds into a ramp from `from` to `to` lasting `seconds`: an S-curve (no step
    // at either end), `from` before it starts and `to` from its end on.
    static float gainAt(float from, float to, float seconds, float t);

    // Starts a ramp from the gain now, so a fade that turns back midway does not jump.
    void fadeTo(float target, float seconds = kSeconds);
    // Moves on by `dt` seconds of real time; gives the gain now.
    float advance(float dt);
    float gain() const { return gain_; }
    bool running() const { return elapsed_ < seconds_; }

private:
    float from_ = 1, to_ = 1, gain_ = 1;
    float seconds_ = 0, elapsed_ = 0;
};

}  // namespace qb
