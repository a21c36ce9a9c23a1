"""One headless level through the control protocol: start it with a click, tap the precision bar,
wait for the result dialog, close the interstitial in front of it, check that the score equals the
coins the kills paid, close the dialog and find the menu again."""
import subprocess
import sys
import tempfile


class Game:
    def __init__(self, exe, data_dir, seed=3):
        self.proc = subprocess.Popen([exe, "--headless", "--control", "--data-dir", data_dir, "--seed", str(seed)],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def raw(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return self.proc.stdout.readline().rstrip("\n")

    def send(self, line):
        answer = self.raw(line)
        if not answer.startswith("ok"):
            raise AssertionError(f"{line!r} answered {answer!r}")
        return answer[3:]

    def number(self, line):
        return int(self.send(line))

    def close(self):
        self.send("quit")
        self.proc.wait()


def expect(what, actual, wanted):
    if actual != wanted:
        raise AssertionError(f"{what}: got {actual!r}, expected {wanted!r}")


def wait_for_result_dialog(game):
    """Plays on a second at a time until the result dialog shows, at most 600 s of play."""
    for _ in range(600):
        if game.send("active @GameManager.boxWatchAd") == "1":
            return
        game.send("wait 1")
    raise AssertionError("no result dialog after 600 s of play")


def main(exe):
    with tempfile.TemporaryDirectory() as data:
        game = Game(exe, data)
        game.send("frames 5")
        expect("menu shown", game.send("active @GameManager.formMenu"), "1")
        coins_before = game.number("get GameManager.myCoins")

        game.send("click /Canvas/FormMenu/ButStart")
        expect("state after start", game.send("get GameManager.gameState"), "1")
        expect("precision bar shown", game.send("active @GameManager.precisionBar"), "1")
        game.send("frames 20")
        game.send("click /Canvas/PrecisionBar/TapArea")
        percent = game.number("get PrecisionManager.percentNow")
        expect("label shows the stopped percent", game.send("text /Canvas/PrecisionBar/Panel/TextPercent"), f"{percent}%")

        # The level ends by itself: a won level after its banner, a lost one 2 s after the squad fell.
        wait_for_result_dialog(game)

        # The interstitial before the dialog covers it until it is closed.
        expect("interstitial shown", game.send("active /AdOverlay"), "1")
        game.send("ad close")
        game.send("frames 2")
        expect("interstitial gone", game.raw("active /AdOverlay").startswith("error"), True)

        score = game.number("get GameManager.myScore")
        coins = game.number("get GameManager.myCoins")
        if score <= 0:
            raise AssertionError(f"a finished level scored {score}")
        expect("coins gained equal the score", coins - coins_before, score)
        expect("the dialog offers the score", game.send("text @BoxWatchAd.textCoins"), str(score))
        expect("state at the dialog", game.send("get GameManager.gameState"), "2")

        game.send("click /Canvas/BoxWatchAd/Panel/ButClose")
        expect("dialog closed", game.send("active @GameManager.boxWatchAd"), "0")
        expect("menu again", game.send("active @GameManager.formMenu"), "1")
        expect("state after close", game.send("get GameManager.gameState"), "0")
        expect("score reset", game.number("get GameManager.myScore"), 0)
        expect("closing without a video pays nothing more", game.number("get GameManager.myCoins"), coins)
        expect("the coins were saved", game.number("store get MyCoins"), coins)
        game.close()
    print(f"level played: score {score}, coins {coins_before} -> {coins}")


if __name__ == "__main__":
    main(sys.argv[1])
