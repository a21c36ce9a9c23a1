#pragma once
// The bot behind `--autoplay`: plays the game only through its own controls (pointer clicks at
// the centres of buttons, as a player's finger would) and prints one summary line per finished
// level. Like a keen player it watches at most one rewarded video a level (or, if told, one an
// attempt, a retry included): for a stat waiting for a video on the upgrade panel, else for the
// result dialog's tripled coins; it closes interstitials as soon as they let it. Given the same
// seed it makes the same choices, so a run repeats exactly.
#include <cstdint>
#include <functional>
#include <string>

#include "backends/headless/HeadlessRunner.h"
#include "platform/random/Random.h"

class GameManager;

// The game's own composition lives beside the engine, not in its namespace.
namespace quillbrook {

// How the bot plays and what it tells; the defaults give the plain lines of docs/autoplay.md.
struct AutoplayPolicy {
    // One video an attempt instead of one a level: a retry of a lost level gets its own.
    bool videoOnRetry = false;
    // Each line also carries the profile, the fight's figures and what the video was for; a
    // level that makes no progress prints a `result=stalled` line with what is on the field.
    bool details = false;
};

class Autoplay {
public:
    // Where the bot's lines go, one line (without its line break) a call.
    using LineSink = std::function<void(const std::string& line)>;

    // One line goes to `out` for every level finished.
    Autoplay(qb::HeadlessRunner& runner, LineSink out, uint64_t seed, AutoplayPolicy policy = {});

    // Plays until `levels` levels are finished (negative: until the process is stopped).
    // Returns 0, or 1 with a message on `errors` when the game stops making progress.
    int run(long levels, const LineSink& errors);

    // Runs one frame and the bot's reaction to it; false (with the reason) when a control it
    // needs does not answer or the game has made no progress for too long.
    bool frame(std::string& problem);
    long finishedLevels() const { return finished_; }

    // Longest a level may take, in game seconds, before the bot reports the game as stuck.
    static constexpr double kLevelLimitSeconds = 900;

private:
    enum class Phase { menu, precision, fight, result };

    bool step(std::string& problem);
    bool stepMenu(GameManager& game, std::string& problem);
    bool stepPrecision(GameManager& game, std::string& problem);
    void stepFight(GameManager& game);
    bool stepResult(GameManager& game, std::string& problem);
    // A full-screen ad on top of the game: a video is watched to its end, an interstitial closed
    // once it can be. True while one is on screen.
    bool stepAdvert(std::string& problem);
    // Clicks the button at `path` through the runner, the control protocol's own path; false
    // (with the reason in `problem`) when the click was refused or no button took it.
    bool click(const std::string& path, std::string& problem);
    double now() const;
    void enter(Phase phase);
    // What the video rule counts by: the level, or the attempt under the retry policy.
    long videoKey(int level) const { return policy_.videoOnRetry ? finished_ : level; }
    // The enemies and towers standing on the field and the squad, for a stalled level's line.
    std::string describeField(GameManager& game) const;
    // Watches the fight for the figures of the details line.
    void observeFight(GameManager& game);

    qb::HeadlessRunner& runner_;
    LineSink out_;
    qb::Random random_;
    AutoplayPolicy policy_;
    Phase phase_ = Phase::menu;
    double phaseStarted_ = 0;
    long finished_ = 0;
    int levelPlayed_ = 0;
    int squad_ = 0;
    int score_ = 0;
    bool won_ = false;
    double startedAt_ = 0;
    double seconds_ = 0;
    double waitUntil_ = 0;
    int tapAtPercent_ = 0;
    long videoFor_ = -1;  // the level (or attempt) the last rewarded video was watched for
    long videos_ = 0;
    // Figures of the attempt under way, for the details line.
    const char* videoWhat_ = "none";
    int coinsAtStart_ = 0;
    int spent_ = 0;
    int hit_ = 0;
    int enemyHealth_ = 0;
    int wave_ = 0;
};

}  // namespace quillbrook
