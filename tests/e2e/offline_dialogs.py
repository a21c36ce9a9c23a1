"""Offline earnings, reminders and the rating prompt through the control protocol and the
command line: time away paid once in the earnings dialog, a pause that stores "OldTime" and
schedules 56 reminders listed by --notifications, and the rating prompt of the third start."""
import re
import subprocess
import sys
import tempfile
import time


class Game:
    def __init__(self, exe, data_dir):
        self.proc = subprocess.Popen([exe, "--headless", "--control", "--data-dir", data_dir],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        answer = self.proc.stdout.readline().rstrip("\n")
        if not answer.startswith("ok"):
            raise AssertionError(f"{line!r} answered {answer!r}")
        return answer[3:]

    def close(self):
        self.send("quit")
        if self.proc.wait() != 0:
            raise AssertionError(f"exit status {self.proc.returncode}")


def expect(what, actual, wanted):
    if actual != wanted:
        raise AssertionError(f"{what}: got {actual!r}, expected {wanted!r}")


def earnings(exe, data):
    game = Game(exe, data)
    game.send("frames 2")
    earning = int(game.send("get GameManager.myEarning"))
    game.send(f"store set OldTime {int(time.time()) - 2 * 3600 - 30}")
    game.send("store save")
    game.close()

    game = Game(exe, data)
    game.send("wait 2.9")
    expect("no dialog before 3 s", game.send("active @GameManager.boxWatchAd"), "0")
    game.send("wait 0.2")
    expect("earnings dialog", game.send("active @GameManager.boxWatchAd"), "1")
    expect("earnings mode", game.send("get BoxWatchAd.isEarning"), "true")
    offered = 2 * earning * 50
    expect("offer", game.send("get BoxWatchAd.coinsGet"), str(offered))
    expect("shown", game.send("text @BoxWatchAd.textCoins"), str(offered))
    coins = int(game.send("get GameManager.myCoins"))
    # The interstitial loaded within its second and stands in front of the dialog.
    expect("interstitial in front", game.send("active /AdOverlay/Interstitial"), "1")
    game.send("ad close")
    game.send("frames 2")
    game.send("click /Canvas/BoxWatchAd/Panel/ButClose")
    expect("paid once", int(game.send("get GameManager.myCoins")), coins + offered)
    expect("a coin flies to the counter", game.send("active /Canvas/FlyCoin"), "1")
    game.send("wait 5")
    expect("still paid once", int(game.send("get GameManager.myCoins")), coins + offered)
    expect("the coin landed", game.send("active /Canvas/FlyCoin"), "0")
    expect("dialog closed", game.send("active @GameManager.boxWatchAd"), "0")
    return game, earning


def reminders(exe, data, game, earning):
    before = int(time.time())
    game.send("pause")
    game.send("resume")
    stored = int(game.send("store get OldTime"))
    if not before <= stored <= int(time.time()):
        raise AssertionError(f"OldTime {stored} is not the moment of the pause")
    game.close()
    listed = subprocess.run([exe, "--notifications", "--data-dir", data], capture_output=True, text=True, check=True)
    lines = listed.stdout.splitlines()
    expect("reminders", len(lines), 56)
    pattern = re.compile(r'^id=(\d+) due="(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)" title="(.*)" message="(.*)"$')
    for n, line in enumerate(lines):
        m = pattern.match(line)
        if not m:
            raise AssertionError(f"unreadable line {line!r}")
        expect("id", int(m.group(1)), n)
        expect("title", m.group(3), "Quillbrook")
        expect("message", m.group(4), f"You have ${50 * (n + 1) * earning * 3} waiting for you!")
        # Local time text is read one way only, from the instant to the text: text to instant is
        # ambiguous in the hour a daylight-saving change repeats, and missing in the one it skips.
        due = stored + 3 * 3600 * (n + 1)
        allowed = [time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(due + d)) for d in (-1, 0, 1)]
        if m.group(2) not in allowed:
            raise AssertionError(f"reminder {n} due {m.group(2)}, expected {allowed[1]}")


def rating(exe, data):
    # The earnings runs were starts one and two; the third start offers the prompt.
    game = Game(exe, data)
    game.send("frames 2")
    expect("third start", game.send("store get TimePlayed"), "4")
    expect("prompt shown", game.send("active @GameManager.boxRateMe"), "1")
    game.send("log")
    game.send("click /Canvas/BoxRateMe/Panel/Stars/Star4")
    expect("rated at once", game.send("store get Rated"), "1")
    expect("five stars lit", [game.send(f"active /Canvas/BoxRateMe/Panel/Stars/Star{i}/Lit") for i in range(5)],
           ["1"] * 5)
    game.send("wait 0.4")
    expect("nothing opened yet", game.send("log"), "")
    game.send("wait 0.2")
    expect("store page", game.send("log"), "open: market://details?id=com.quillbrook.game")
    expect("prompt closed", game.send("active @GameManager.boxRateMe"), "0")
    game.close()
    for _ in range(2):
        game = Game(exe, data)
        game.send("frames 2")
        expect("never again", game.send("active @GameManager.boxRateMe"), "0")
        game.close()


def quitting(exe, data):
    game = Game(exe, data)
    game.send("frames 2")
    game.send("click /Canvas/FormMenu/ButSetting")
    expect("sound label", game.send("text /Canvas/BoxSetting/Panel/SoundRow/Label"), "SOUND: ON")
    game.send("click /Canvas/BoxSetting/Panel/ButQuit")
    # The run ends after answering the click, with status 0.
    if game.proc.wait(timeout=10) != 0:
        raise AssertionError(f"quit ended with status {game.proc.returncode}")


def main(exe):
    with tempfile.TemporaryDirectory() as data:
        game, earning = earnings(exe, data)
        reminders(exe, data, game, earning)
        rating(exe, data)
        quitting(exe, data)
    print("offline earnings, reminders, rating prompt and quit: ok")


if __name__ == "__main__":
    main(sys.argv[1])
