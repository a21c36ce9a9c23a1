"""The reward loop through the control protocol, on the real executable: a won level's result
dialog tripled by a watched video, the tenth upgrade of a stat paid with a video, and the
double-coins bonus bought with a video paying every kill twice."""
import struct
import sys
import tempfile

from control_level import Game, expect, wait_for_result_dialog


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def kill_score(score):
    """The kills' part of a won level's score, which adds a tenth of it (single precision, halves to even)."""
    for kills in range(score + 1):
        if kills + round(f32(f32(kills) * f32(0.1))) == score:
            return kills
    raise AssertionError(f"no kill score gives {score}")


def start(data, seed=3):
    game = Game(sys.argv[1], data, seed)
    game.send("frames 5")
    game.send("wait 1.5")  # the first video and interstitial have loaded
    return game


def play_to_dialog(game, during=None):
    """Starts a level, taps the bar and waits for the result dialog; closes the interstitial."""
    game.send("click /Canvas/FormMenu/ButStart")
    game.send("frames 20")
    game.send("click /Canvas/PrecisionBar/TapArea")
    if during:
        during(game)
    wait_for_result_dialog(game)
    expect("interstitial in front of the dialog", game.send("active /AdOverlay"), "1")
    game.send("ad close")
    game.send("frames 2")


def tripled_result(data):
    game = start(data)
    while True:
        play_to_dialog(game)
        if game.send("get BoxWatchAd.isWin") == "true":
            break
        game.send("click /Canvas/BoxWatchAd/Panel/ButClose")  # a lost level: try again
    score = game.number("get GameManager.myScore")
    coins = game.number("get GameManager.myCoins")
    game.send("click /Canvas/BoxWatchAd/Panel/ButWatchAd")
    expect("a video plays", game.send("active /AdOverlay/Video"), "1")
    game.send("ad reward")
    game.send("wait 1")
    expect("the offer tripled", game.send("text @BoxWatchAd.textCoins"), str(3 * score))
    game.send("click /Canvas/BoxWatchAd/Panel/ButClose")
    paid = game.number("get GameManager.myCoins") - coins
    expect("the dialog paid three times the level's score", paid, 3 * score)
    expect("saved", game.number("store get MyCoins"), coins + paid)
    game.close()
    return score, paid


def upgrade_by_video(data):
    game = start(data)
    game.send("set GameManager.myCoins 100000")
    clicks = 0
    while game.send("active /Canvas/FormMenu/FormButtons/ButDamage/IconAd") == "0":
        game.send("click /Canvas/FormMenu/FormButtons/ButDamage")
        clicks += 1
        if clicks > 20:
            raise AssertionError("the damage upgrade never asked for a video")
    damage = game.number("get GameManager.myDamage")
    coins = game.number("get GameManager.myCoins")
    game.send("click /Canvas/FormMenu/FormButtons/ButDamage")
    expect("a video plays", game.send("active /AdOverlay/Video"), "1")
    game.send("ad reward")
    game.send("wait 1")
    expect("one upgrade", game.number("get GameManager.myDamage"), damage + 1)
    expect("no coins taken", game.number("get GameManager.myCoins"), coins)
    expect("the stat buys with coins again",
           game.send("active /Canvas/FormMenu/FormButtons/ButDamage/IconAd"), "0")
    game.close()
    return clicks


def level_score(data, outcome):
    """One level with the double-coins button pressed before the wave and the video ended by `outcome`."""
    game = start(data)

    def press_x2(g):
        g.send("wait 2.1")  # the bar goes as the wave starts; no kill yet
        g.send("click /Canvas/FormGame/ButWatchX2")
        g.send("ad " + outcome)
        g.send("frames 1")

    play_to_dialog(game, press_x2)
    x2 = game.send("get ButtonWatchX2.isXCoins")
    expect("a won level", game.send("get BoxWatchAd.isWin"), "true")
    score = game.number("get GameManager.myScore")
    coins = game.number("get GameManager.myCoins")
    game.close()
    return x2, score, coins


def main():
    with tempfile.TemporaryDirectory() as a:
        score, paid = tripled_result(a)
    with tempfile.TemporaryDirectory() as a:
        clicks = upgrade_by_video(a)
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        x2, doubled, coins = level_score(a, "reward")
        plain_x2, plain, _ = level_score(b, "close")
    expect("the bonus runs after the video", x2, "true")
    expect("no bonus after a closed video", plain_x2, "false")
    if plain <= 0:
        raise AssertionError("the plain level scored nothing")
    # Same seed, same fight: every kill paid twice.
    expect("kills pay twice while the bonus runs", kill_score(doubled), 2 * kill_score(plain))
    expect("and the coins with them", coins, doubled)
    print(f"tripled: score {score} paid {paid}; upgrade by video after {clicks} bought; x2: {plain} -> {doubled}")


if __name__ == "__main__":
    main()
